#pragma once
// Moving the rows of a layout edit model with the rows of the layout view, so that a refill
// from the model after an insertion or deletion shows what the view showed.

#include "model/anlage_tabelle_edit.h"

namespace trovana {

// After the view removed row s (1-based): the fields of rows s+1 .. usable move up one row and
// row `usable` is left without a segment. The segment numbers are left to DeleteSegment, and
// each row keeps the device row it is stored to. Rows outside 1 .. usable: false, nothing moves.
[[nodiscard]] bool RemoveEditRow(CAnlageTabelleEdit& edit, int s, int usable);
// After the view inserted a row at s: the fields of rows s .. usable-1 move down one row (those
// of row `usable` fall off the model) and row s becomes a segment row with every field 0; the
// segment numbers below follow the rows. Rows outside 1 .. usable: false, nothing moves.
[[nodiscard]] bool InsertEditRow(CAnlageTabelleEdit& edit, int s, int usable);

}  // namespace trovana
