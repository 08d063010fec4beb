#include "model/segment_text_rows.h"

#include "model/document.h"
#include "model/value_codec.h"

namespace trovana {

CSegmentTextRecord SegmentTextRecordOf(const SegmentListRow& row, int index) {
    CSegmentTextRecord r;
    r.row = index + 1;
    if (row.positionPoint == kNoSegmentCell) {
        // The negated row number gives each empty row a key of its own, so Put drops none of them:
        // index 4 gives key -5.
        r.key = -(index + 1);
        r.text = " - ";
        return r;
    }
    r.key = ReadDecimalText(row.positionPoint);
    r.begin = ReadDecimalText(row.begin);
    r.end = ReadDecimalText(row.end);
    r.text = row.description.substr(0, kSegmentTextMax);
    return r;
}

void RebuildSegmentTexts(CAnlTabSegmTextObj& set, std::span<const SegmentListRow> rows) {
    set.Clear();
    int index = 0;
    for (const auto& row : rows)
        set.Put(SegmentTextRecordOf(row, index++));
}

void RebuildSegmentTexts(ModelAccess& m, int device, std::span<const SegmentListRow> rows) {
    if (CAnlTabSegmTextObj* set = m.segmentTexts().Find(device)) RebuildSegmentTexts(*set, rows);
}

}  // namespace trovana
