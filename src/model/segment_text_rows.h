#pragma once
// The descriptions of a device rebuilt from the rows of the layout view's segment list.

#include <span>
#include <string>
#include <string_view>

#include "model/segment_texts.h"

namespace trovana {

class ModelAccess;

// The position point cell of a row that holds no segment.
inline constexpr std::string_view kNoSegmentCell = "---";

// The cells of one segment-list row that a description record is made of.
struct SegmentListRow {
    std::string positionPoint;
    std::string begin;
    std::string end;
    std::string description;
};

// Row i (0-based) as a description record: row i + 1; without a segment key -(i + 1), begin and
// end 0 and the text " - "; otherwise the cells read as decimal numbers and the description cut
// to 99 characters.
CSegmentTextRecord SegmentTextRecordOf(const SegmentListRow& row, int index);

// Empties the set and puts one record per row, top to bottom; a later row with a key already
// held keeps the first one's text.
void RebuildSegmentTexts(CAnlTabSegmTextObj& set, std::span<const SegmentListRow> rows);
// The same on device d's set in the document; nothing when d has no set.
void RebuildSegmentTexts(ModelAccess& m, int device, std::span<const SegmentListRow> rows);

}  // namespace trovana
