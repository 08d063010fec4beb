/*
 * Moves row contents up or down inside the edit model while each row keeps its own source table
 * and row, so that storing still writes to the right place.
 */
#include "model/layout_rows.h"

#include <algorithm>

namespace trovana {

namespace {

int Bound(int usable) {
    return std::min(usable, kMaxEditSegment);
}

// The row's contents without its segment number and its place on the device.
void CopyFields(const CANL_TAB& from, CANL_TAB& to) {
    const uint8_t segment = to.segment;
    const uint16_t table = to.sourceTable;
    const uint8_t row = to.sourceRow;
    to = from;
    to.segment = segment;
    to.sourceTable = table;
    to.sourceRow = row;
}

}  // namespace

bool RemoveEditRow(CAnlageTabelleEdit& edit, int s, int usable) {
    const int last = Bound(usable);
    if (s < 1 || s > last) return false;
    // Runs upwards, so each row is copied before it is overwritten.
    for (int j = s; j < last; ++j)
        CopyFields(*edit.Row(j + 1), *edit.Row(j));
    CopyFields(CANL_TAB{}, *edit.Row(last));
    return true;
}

bool InsertEditRow(CAnlageTabelleEdit& edit, int s, int usable) {
    const int last = Bound(usable);
    if (s < 1 || s > last) return false;
    // Runs downwards for the same reason; going up would spread row s over all the rows below.
    for (int j = last; j > s; --j) {
        CopyFields(*edit.Row(j - 1), *edit.Row(j));
        // CopyFields leaves the segment number behind, so it is moved separately.
        edit.Row(j)->segment = edit.Row(j - 1)->segment;
    }
    CopyFields(CANL_TAB{}, *edit.Row(s));
    edit.Row(s)->segment = 1;
    return true;
}

}  // namespace trovana
