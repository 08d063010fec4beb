#pragma once
// The segment list's cells handed to the layout edit model when the view's edits are applied.

#include <array>
#include <span>
#include <string>

#include "model/anlage_tabelle_edit.h"
#include "model/layout_edit.h"

namespace trovana {

// The texts of one segment-list row, by layout column (0 segment .. 14 N2).
using SegmentListCells = std::array<std::string, kColN2 + 1>;

// List row i (1-based) into edit row i, for rows 1 .. usable only: a row whose position point
// shows "---" gets fields 1..14 set to 0; any other takes the position point and columns 2..14
// as decimal numbers, the flags column as hexadecimal ("05h"). Segment numbers are not set.
void GiveSegmentCells(CAnlageTabelleEdit& edit, std::span<const SegmentListCells> rows, int usable);

}  // namespace trovana
