#pragma once
// The three lists of the layout view as the texts a person sees and edits (the segment list,
// the power-module list, the IKB coupling list and the three value fields), how they are
// filled from a layout edit model and handed back to it, and the rules of editing them: cell
// validation, row insertion and deletion, copy and paste, and which rows are related.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "model/anlage_tabelle_edit.h"
#include "model/layout_edit.h"
#include "model/segment_text_rows.h"

namespace trovana {

class ModelAccess;

inline constexpr int kSegmentColumns = 17;
inline constexpr int kSegColDescription = 15;
inline constexpr int kSegColLength = 16;
inline constexpr int kSideColumns = 6;
// Columns of the power-module list.
inline constexpr int kModColPlantAddress = 1;
inline constexpr int kModColAddress = 2;
inline constexpr int kModColSegment = 4;
// Columns of the IKB coupling list.
inline constexpr int kIkbColLocalSegment = 2;
inline constexpr int kIkbColNeighbourDevice = 3;
inline constexpr int kIkbColNeighbourSegment = 4;
inline constexpr int kIkbColLength = 5;
// The highest begin or end position a row can hold (24 bits on the device).
inline constexpr int64_t kMaxPosition = 16777215;

using SegmentRowTexts = std::array<std::string, kSegmentColumns>;
using SideRowTexts = std::array<std::string, kSideColumns>;
// The texts of columns 1..15 of a copied segment row.
using CopiedSegmentRow = std::array<std::string, 15>;

enum class LayoutList { Segments = 0, Couplings = 1, PowerModules = 2 };

struct LayoutSheet {
    std::vector<SegmentRowTexts> segments;
    std::array<SideRowTexts, kPowerModules> modules{};
    std::array<SideRowTexts, kIkbCouplings> couplings{};
    std::string powerModuleOffset;
    std::string firstIkbAddress;
    std::string typeCode;
    // The rows the edit model takes: min(N * 15, 90). An insertion may add one row beyond it.
    int usableRows = 0;
};

// The lists of device d's edit model: `usable` segment rows (descriptions from d's description
// set), the 16 power modules, the 20 couplings with their combined lengths (the neighbour's
// stored rows), and the value fields.
LayoutSheet SheetFromEdit(ModelAccess& m, const CAnlageTabelleEdit& edit, int device);

// The couplings' combined lengths from their local segment's row and their neighbour's stored
// row, after a cell either depends on changed.
void RecomputeCouplingLengths(ModelAccess& m, LayoutSheet& sheet);

// The lists into the edit model: segment rows 1..usable (segment numbers untouched), the power
// modules, the couplings and the three values.
void GiveSheetToEdit(const LayoutSheet& sheet, CAnlageTabelleEdit& edit);
// The segment rows as description rows.
std::vector<SegmentListRow> DescriptionRows(const LayoutSheet& sheet);

// "%d" of end + 1 - begin (leading decimal numbers), computed in 64 bits; `padded` gives "%6ld".
std::string SegmentLengthText(const std::string& begin, const std::string& end, bool padded);

// --- Editing ---------------------------------------------------------------------------------

// What a committed segment cell asks the view to show: a warning box (module text index of
// the layout warnings) and a begin/end console line for that 1-based row.
struct CellCommit {
    std::optional<uint32_t> warning;
    std::optional<int> beginEndError;
    // A number the cell's field cannot hold: what was typed and what the field keeps (and the
    // cell now shows).
    std::optional<std::pair<std::string, std::string>> reduced;
};
// A changed text for segment row r (0-based), column c: validated, related cells filled, and
// the segment number of edit row r + 1 set from the position point.
CellCommit CommitSegmentCell(LayoutSheet& sheet, CAnlageTabelleEdit& edit, int r, int c,
                             std::string text);
// A changed text for a power-module or coupling cell (not validated); a new module address
// moves the plant address with it.
CellCommit CommitSideCell(LayoutSheet& sheet, LayoutList list, int r, int c, std::string text);
// The offset field changed from `before` to its current text: every plant address follows.
void OffsetChanged(LayoutSheet& sheet, const std::string& before);
// A type code above 8191 becomes "8191"; true when the text was replaced.
bool LimitTypeCode(LayoutSheet& sheet);

// "Vorheriges Seg. Ende + 1" (sameLength: "... Gleiche Seg. Länge") on segment row r.
CellCommit BeginAfterPrevious(LayoutSheet& sheet, CAnlageTabelleEdit& edit, int r, bool sameLength);
// A value dropped on a begin or end cell; false (nothing changed) for any other column.
bool DropOnCell(LayoutSheet& sheet, CAnlageTabelleEdit& edit, int r, int c,
                const std::string& dropped, CellCommit& commit);

// Row s (1-based) removed: the rows below move up and a new empty row numbered `usableRows`
// comes in at the bottom.
void RemoveSheetRow(LayoutSheet& sheet, int s);
// A new row at s with the number the row there showed, position point "0" and zeros; the rows
// below are renumbered, and the segment numbers of edit rows s .. rows-1 follow their cells.
void InsertSheetRow(LayoutSheet& sheet, CAnlageTabelleEdit& edit, int s);
// "Positionspunkte anpassen": from row s (1-based) down, within the first 60 rows and up to the
// first row without a segment, consecutive position points after the row above (1 at the top).
void RenumberPositionPoints(LayoutSheet& sheet, int s);

// Columns 1..15 of rows first..last (0-based, inclusive).
std::vector<CopiedSegmentRow> CopySegmentRows(const LayoutSheet& sheet, int first, int last);
// Record k onto row cursor + k while there are rows; the length follows, the edit rows get
// segment number 1. Returns the number of rows written.
int PasteSegmentRows(LayoutSheet& sheet, CAnlageTabelleEdit& edit, int cursor,
                     std::span<const CopiedSegmentRow> rows);

// The rows to mark yellow in each list (by LayoutList) when the cursor stands on row r of
// `list`: the rows of the other lists that refer to the same segment; the list itself unmarked.
struct RelatedRows {
    std::array<std::vector<int>, 3> marks;
};
RelatedRows RelatedTo(const LayoutSheet& sheet, LayoutList list, int r);

}  // namespace trovana
