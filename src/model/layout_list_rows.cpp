/*
 * Copies the segment list's cell texts into the edit model through SetLayoutField, one list row to
 * one edit row.
 */
#include "model/layout_list_rows.h"

#include "model/segment_text_rows.h"
#include "model/value_codec.h"

namespace trovana {

void GiveSegmentCells(CAnlageTabelleEdit& edit, std::span<const SegmentListCells> rows,
                      int usable) {
    int row = 1;
    for (const SegmentListCells& cells : rows) {
        // Surplus list rows are dropped, both above the usable count and above the model's last
        // row.
        if (row > usable || row > kMaxEditSegment) break;
        const bool empty = cells[kColPosPkt] == kNoSegmentCell;
        for (int column = kColPosPkt; column <= kColN2; ++column) {
            const std::string& text = cells[static_cast<size_t>(column)];
            int64_t value = 0;
            // An empty row's texts are not parsed; the zeros clear whatever the edit row held
            // before.
            if (!empty) {
                value = column == kColFlags ? static_cast<int64_t>(ReadHexText(text))
                                            : static_cast<int64_t>(ReadDecimalText(text));
            }
            SetLayoutField(edit, row, column, value);
        }
        ++row;
    }
}

}  // namespace trovana
