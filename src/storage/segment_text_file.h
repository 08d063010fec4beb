#pragma once
// Segment descriptions: the files "Vok_NN.TXa" and the document's operations on the sets.

#include <cstdint>
#include <filesystem>
#include <string>

#include "model/document.h"
#include "model/segment_texts.h"

namespace trovana {

// Reads the description file of the device from the project folder into a new set that
// replaces the one held for it. Called whenever the layout edit model of a device is built.
void LoadSegmentTexts(CTrovana3Doc& doc, int device);
// Writes the set of the device into the project folder; nothing when it has none. false when
// the file could not be written (nothing is reported).
bool SaveSegmentTexts(CTrovana3Doc& doc, int device);

// The file reader and writer for the set's device in a folder. The reader empties the set
// first and leaves it empty when the file cannot be read (false).
bool ReadSegmentTextFile(CAnlTabSegmTextObj& set, const std::filesystem::path& dir);
bool WriteSegmentTextFile(const CAnlTabSegmTextObj& set, const std::filesystem::path& dir);

// "Vok_%02d.TXa"
std::string SegmentTextFileName(int device);

// Text of the first record with that position point in the set of the selected device.
std::string SegmentTextOf(CTrovana3Doc& doc, int32_t positionPoint);
// Text of the record at index (0-based) in the set of the device; "" outside.
std::string SegmentTextAt(CTrovana3Doc& doc, int device, int64_t index);
// Empties the set of the device (the set stays).
void ClearSegmentTexts(CTrovana3Doc& doc, int device);
// Appends a copy when the device has a set without a record of that key.
void PutSegmentText(CTrovana3Doc& doc, int device, const CSegmentTextRecord& record);
void ClearAllSegmentTexts(CTrovana3Doc& doc);

}  // namespace trovana
