#pragma once
// Segment descriptions: the files "Vok_NN.TXa" and the document's operations on the sets.
// The operations come in two forms: one for a caller that holds the model lock, and one that
// takes it itself.

#include <cstdint>
#include <filesystem>
#include <string>

#include "model/document.h"
#include "model/segment_texts.h"

namespace trovana {

// Reads the description file of the device from the project folder into a new set that
// replaces the one held for it (empty without a file). Called whenever the layout edit model of
// a device is built. The second form reads the file with the lock released.
void LoadSegmentTexts(ModelAccess& m, int device);
void LoadSegmentTexts(CTrovana3Doc& doc, int device);
// Writes the set of the device into the project folder; nothing when it has none, or when its
// file is kept (storage/open_findings.h). false when the file could not be written (nothing is
// reported) or is kept unread while the set has changed (reported). It writes with the lock
// released.
[[nodiscard]] bool SaveSegmentTexts(CTrovana3Doc& doc, int device);

// The file reader and writer for the set's device in a folder. The reader empties the set
// first and leaves it empty when the file cannot be read (false).
[[nodiscard]] bool ReadSegmentTextFile(CAnlTabSegmTextObj& set, const std::filesystem::path& dir);
[[nodiscard]] bool WriteSegmentTextFile(const CAnlTabSegmTextObj& set,
                                        const std::filesystem::path& dir);

// "Vok_%02d.TXa"
std::string SegmentTextFileName(int device);

// The state of a set as a kept description file stands for it.
uint32_t SegmentTextSignature(const CAnlTabSegmTextObj& set);
enum class SegmentTextSave {
    Write,
    Leave,    // its file is kept and the set as the open found it
    Refused,  // its file could not be read when the project was opened (reported)
};
// What a save of the project folder does with the set's file.
[[nodiscard]] SegmentTextSave PlanSegmentTextSave(ModelAccess& m, const CAnlTabSegmTextObj& set);

// Text of the first record with that position point in the set of the selected device.
std::string SegmentTextOf(ModelAccess& m, int32_t positionPoint);
std::string SegmentTextOf(CTrovana3Doc& doc, int32_t positionPoint);
// Text of the record at index (0-based) in the set of the device; "" outside.
std::string SegmentTextAt(ModelAccess& m, int device, int64_t index);
std::string SegmentTextAt(CTrovana3Doc& doc, int device, int64_t index);
// Empties the set of the device (the set stays).
void ClearSegmentTexts(ModelAccess& m, int device);
void ClearSegmentTexts(CTrovana3Doc& doc, int device);
// Appends a copy when the device has a set without a record of that key.
void PutSegmentText(ModelAccess& m, int device, const CSegmentTextRecord& record);
void PutSegmentText(CTrovana3Doc& doc, int device, const CSegmentTextRecord& record);
void ClearAllSegmentTexts(ModelAccess& m);
void ClearAllSegmentTexts(CTrovana3Doc& doc);

}  // namespace trovana
