// The editing rules of the layout view's lists: cell validation, the cells that follow an edit,
// row insertion and deletion, copy and paste, and the related rows.
#include <algorithm>

#include "model/layout_sheet.h"
#include "model/project_settings.h"
#include "model/value_codec.h"

namespace trovana {

namespace {

constexpr int kRenumberedRows = 60;

// Cells stay texts in the sheet, so the checks and sums below convert them through this one
// helper.
int64_t Number(const std::string& text) {
    return ReadDecimalText(text);
}

// A row without a segment becomes one: zeros, flags "00h".
void ZeroSegmentCells(SegmentRowTexts& row) {
    // Walks column indexes, so the columns from kColBegin to kColN2 must stay contiguous.
    for (int c = kColBegin; c <= kColN2; ++c)
        row[static_cast<size_t>(c)] = "0";
    row[kColFlags] = "00h";
}

// s is 1-based, unlike the 0-based sheet row r, which is why callers holding r pass r + 1. Rows
// above kMaxEditSegment, or ones the model does not return, are ignored, because the sheet can
// briefly hold one row more than the edit model. The callers here pass only 0 (no segment) or 1.
void SetSegmentNumber(CAnlageTabelleEdit& edit, int s, int number) {
    if (CANL_TAB* row = s <= kMaxEditSegment ? edit.Row(s) : nullptr)
        row->segment = static_cast<uint8_t>(number);
}

// max is still accepted; warning is the text index reported when a value exceeds it.
struct Limit {
    int column;
    int64_t max;
    uint32_t warning;
};
// An excess value is reset to "0", not lowered to the limit: in column kColVh a 3 stays, while a 4
// becomes "0" with warning 6.
constexpr Limit kIndexLimits[] = {{kColH, 238, 2}, {kColD, 15, 3}, {kColA, 15, 4},
                                  {kColVf, 15, 5}, {kColVh, 3, 6}, {kColVd, 3, 7}};

// Begin and end: the 24-bit limit, then the order against the other one.
void ValidatePosition(SegmentRowTexts& row, int r, int c, std::string& text, CellCommit& out) {
    // Here the value is lowered to the limit: 16777215 passes, 16777216 becomes "16777215" with
    // warning 1.
    if (Number(text) > kMaxPosition) {
        out.warning = 1;
        text = std::to_string(kMaxPosition);
    }
    // The row still holds the old text of column c, because callers store the new one afterwards.
    // The edited side therefore comes from text and the other side from the row.
    const int64_t begin = c == kColBegin ? Number(text) : Number(row[kColBegin]);
    const int64_t end = c == kColEnd ? Number(text) : Number(row[kColEnd]);
    // Only reported; both values stay as entered. Begin 500 against end 400 on r = 6 reports row
    // 7, while equal positions pass.
    if (begin > end) out.beginEndError = r + 1;
}

// Both ends count: 101 to 150 gives 50. It reads the cells, so it must run after the new text is
// in the row.
void RecomputeLength(SegmentRowTexts& row) {
    row[kSegColLength] = SegmentLengthText(row[kColBegin], row[kColEnd], true);
}

// A begin or end value written into row r by a command other than typing.
CellCommit PutPosition(SegmentRowTexts& row, CAnlageTabelleEdit& edit, int r, int c,
                       std::string text) {
    CellCommit out;
    // The row has to become a segment before the check, so that the opposite position reads as 0.
    // Putting begin 500 on such a row compares it with end 0 and reports the row.
    if (row[kColPosPkt] == kNoSegmentCell) {
        ZeroSegmentCells(row);
        row[kColPosPkt] = "9999";
        // The row holds a segment from now on, as after typing its position point.
        SetSegmentNumber(edit, r + 1, 1);
    }
    // Validation may replace text, so it comes before the store, and the length comes last because
    // it is computed from the stored cells.
    ValidatePosition(row, r, c, text, out);
    row[static_cast<size_t>(c)] = std::move(text);
    RecomputeLength(row);
    return out;
}

// A decimal cell as its field keeps it: the number read from the text, reduced to the field's
// width. The text becomes what the field holds; a reduction that changed the number is noted.
void KeepAsStored(std::string& text, int bits, CellCommit& out) {
    const int64_t typed = Number(text);
    const uint64_t mask = (uint64_t{1} << bits) - 1;
    const std::string stored = std::to_string(static_cast<uint64_t>(typed) & mask);
    if (stored == text) return;
    if (std::to_string(typed) != stored) out.reduced = std::make_pair(text, stored);
    text = stored;
}

bool ByteColumn(int c) {
    return (c >= kColH && c <= kColVd) || (c >= kColP1 && c <= kColN2);
}

// Takes a 0-based index; the functions with a 1-based s test their own range.
bool ValidRow(const LayoutSheet& sheet, int r) {
    return r >= 0 && r < static_cast<int>(sheet.segments.size());
}

}  // namespace

CellCommit CommitSegmentCell(LayoutSheet& sheet, CAnlageTabelleEdit& edit, int r, int c,
                             std::string text) {
    CellCommit out;
    if (!ValidRow(sheet, r) || c < 0 || c >= kSegmentColumns) return out;
    SegmentRowTexts& row = sheet.segments[static_cast<size_t>(r)];
    if (c == kColPosPkt) {
        if (text == kNoSegmentCell) {
            SetSegmentNumber(edit, r + 1, 0);
        } else {
            if (text == "9999") {
                out.warning = 0;
                text = "0";
            }
            SetSegmentNumber(edit, r + 1, 1);
            if (row[kColPosPkt] == kNoSegmentCell) ZeroSegmentCells(row);
        }
    } else if (c == kColBegin || c == kColEnd) {
        ValidatePosition(row, r, c, text, out);
    } else if (c == kSegColDescription) {
        // The description file holds it between brackets: no brackets, separators or controls.
        text = WithoutRefusedNameCharacters(text);
    } else {
        for (const Limit& l : kIndexLimits) {
            if (l.column == c && Number(text) > l.max) {
                out.warning = l.warning;
                text = "0";
            }
        }
        if (ByteColumn(c)) KeepAsStored(text, 8, out);
    }
    if (c == kColPosPkt && text != kNoSegmentCell) KeepAsStored(text, 16, out);
    row[static_cast<size_t>(c)] = std::move(text);
    if (c == kColBegin || c == kColEnd) RecomputeLength(row);
    return out;
}

CellCommit CommitSideCell(LayoutSheet& sheet, LayoutList list, int r, int c, std::string text) {
    CellCommit out;
    if (r < 0 || c < 0 || c >= kSideColumns) return out;
    // The decimal byte fields: a module's address and segment, every field of a coupling.
    const bool byteField = list == LayoutList::Couplings
                               ? c >= 1 && c <= 4
                               : c == kModColAddress || c == kModColSegment;
    if (byteField) KeepAsStored(text, 8, out);
    if (list == LayoutList::PowerModules && r < kPowerModules) {
        SideRowTexts& row = sheet.modules[static_cast<size_t>(r)];
        if (c == kModColAddress)
            row[kModColPlantAddress] =
                std::to_string(Number(sheet.powerModuleOffset) + Number(text));
        row[static_cast<size_t>(c)] = std::move(text);
    } else if (list == LayoutList::Couplings && r < kIkbCouplings) {
        sheet.couplings[static_cast<size_t>(r)][static_cast<size_t>(c)] = std::move(text);
    }
    return out;
}

// Shifts by the difference instead of recomputing from the module address, so a plant address
// typed by hand keeps its distance. Going from 100 to 120 turns 105 into 125. Call it once per
// change, since each call shifts again.
void OffsetChanged(LayoutSheet& sheet, const std::string& before) {
    const int64_t shift = Number(sheet.powerModuleOffset) - Number(before);
    for (SideRowTexts& row : sheet.modules)
        row[kModColPlantAddress] = std::to_string(Number(row[kModColPlantAddress]) + shift);
}

bool LimitTypeCode(LayoutSheet& sheet) {
    // 8191 is the largest 13-bit value; the three bits above it in the stored type code hold the
    // language.
    if (Number(sheet.typeCode) <= 8191) return false;
    sheet.typeCode = "8191";
    return true;
}

CellCommit BeginAfterPrevious(LayoutSheet& sheet, CAnlageTabelleEdit& edit, int r,
                              bool sameLength) {
    if (!ValidRow(sheet, r)) return {};
    const SegmentRowTexts* previous = r > 0 ? &sheet.segments[static_cast<size_t>(r - 1)] : nullptr;
    // The first row has no predecessor and begins at 1.
    const int64_t begin = (previous ? Number((*previous)[kColEnd]) : 0) + 1;
    SegmentRowTexts& row = sheet.segments[static_cast<size_t>(r)];
    if (sameLength) {
        // With a previous row 51 to 100 of length 50, begin is 101 and end becomes 101 + 50 - 1 =
        // 150. A row without a segment is converted first; otherwise the final PutPosition would
        // zero the end just written.
        const int64_t length = previous ? Number((*previous)[kSegColLength]) : 0;
        // The end first, so that the begin is checked against the end it will have.
        if (row[kColPosPkt] == kNoSegmentCell) PutPosition(row, edit, r, kColEnd, "0");
        row[kColEnd] = std::to_string(begin + length - 1);
    }
    return PutPosition(row, edit, r, kColBegin, std::to_string(begin));
}

bool DropOnCell(LayoutSheet& sheet, CAnlageTabelleEdit& edit, int r, int c,
                const std::string& dropped, CellCommit& commit) {
    if (!ValidRow(sheet, r) || (c != kColBegin && c != kColEnd)) return false;
    // Converting to a number and back leaves only a plain decimal text in the cell. commit is
    // written only when the drop is accepted.
    commit = PutPosition(sheet.segments[static_cast<size_t>(r)], edit, r, c,
                         std::to_string(Number(dropped)));
    return true;
}

void RemoveSheetRow(LayoutSheet& sheet, int s) {
    if (s < 1 || s > static_cast<int>(sheet.segments.size())) return;
    // One row is erased and one appended, so the row count does not change.
    sheet.segments.erase(sheet.segments.begin() + (s - 1));
    SegmentRowTexts bottom;
    sheet.segments.push_back(bottom);
    int number = 1;
    for (SegmentRowTexts& row : sheet.segments)
        row[0] = std::to_string(number++);
    // The new bottom row carries the list's last number.
    sheet.segments.back()[0] = std::to_string(sheet.usableRows);
}

void InsertSheetRow(LayoutSheet& sheet, CAnlageTabelleEdit& edit, int s) {
    if (s < 1 || s > static_cast<int>(sheet.segments.size())) return;
    // Read before the insertion, while index s - 1 is still the old row. If it showed 3, the new
    // row gets 3 and the old one becomes 4.
    int64_t v = Number(sheet.segments[static_cast<size_t>(s - 1)][0]);
    SegmentRowTexts fresh;
    fresh[0] = std::to_string(v);
    ZeroSegmentCells(fresh);
    fresh[kColPosPkt] = "0";
    sheet.segments.insert(sheet.segments.begin() + (s - 1), fresh);
    for (size_t i = static_cast<size_t>(s); i < sheet.segments.size(); ++i)
        sheet.segments[i][0] = std::to_string(++v);
    const int rows = static_cast<int>(sheet.segments.size());
    // j is 1-based and stops before the last sheet row, the one pushed down by the insertion.
    for (int j = s; j <= rows - 1; ++j) {
        const bool none = sheet.segments[static_cast<size_t>(j - 1)][kColPosPkt] == kNoSegmentCell;
        SetSegmentNumber(edit, j, none ? 0 : 1);
    }
}

void RenumberPositionPoints(LayoutSheet& sheet, int s) {
    if (s < 1 || s > static_cast<int>(sheet.segments.size())) return;
    // With 40 in the row above, the rows from s on get 41, 42 and so on.
    int64_t v = s > 1 ? Number(sheet.segments[static_cast<size_t>(s - 2)][kColPosPkt]) : 1;
    for (int i = s; i <= kRenumberedRows && i <= static_cast<int>(sheet.segments.size()); ++i) {
        std::string& point = sheet.segments[static_cast<size_t>(i - 1)][kColPosPkt];
        // Stops instead of skipping, so rows below a gap keep their points.
        if (point == kNoSegmentCell) break;
        point = std::to_string(++v);
    }
}

std::vector<CopiedSegmentRow> CopySegmentRows(const LayoutSheet& sheet, int first, int last) {
    std::vector<CopiedSegmentRow> out;
    // A negative first is raised to 0 and the range ends at the last sheet row; last below first
    // gives an empty result.
    for (int r = std::max(first, 0); r <= last && ValidRow(sheet, r); ++r) {
        CopiedSegmentRow copy;
        const SegmentRowTexts& row = sheet.segments[static_cast<size_t>(r)];
        // Leaves out the row number in column 0, which belongs to the place, and the length in
        // column 16, which the paste recomputes.
        std::copy(row.begin() + 1, row.begin() + 16, copy.begin());
        out.push_back(copy);
    }
    return out;
}

int PasteSegmentRows(LayoutSheet& sheet, CAnlageTabelleEdit& edit, int cursor,
                     std::span<const CopiedSegmentRow> rows) {
    int written = 0;
    for (size_t k = 0; k < rows.size(); ++k) {
        const int target = cursor + static_cast<int>(k);
        if (!ValidRow(sheet, target)) break;
        SegmentRowTexts& row = sheet.segments[static_cast<size_t>(target)];
        // The 15 cells land in columns 1 to 15, so the target keeps its own row number.
        std::copy(rows[k].begin(), rows[k].end(), row.begin() + 1);
        row[kSegColLength] =
            SegmentLengthText(row[kColBegin].substr(0, 10), row[kColEnd].substr(0, 10), false);
        SetSegmentNumber(edit, target + 1, 1);
        ++written;
    }
    return written;
}

RelatedRows RelatedTo(const LayoutSheet& sheet, LayoutList list, int r) {
    RelatedRows out;
    auto& segments = out.marks[static_cast<size_t>(LayoutList::Segments)];
    auto& couplings = out.marks[static_cast<size_t>(LayoutList::Couplings)];
    auto& modules = out.marks[static_cast<size_t>(LayoutList::PowerModules)];
    // s is a 1-based segment number, while the marks are 0-based row indexes: segment row 4 looks
    // for couplings and modules naming segment 5. A 0 means no segment is referred to, and nothing
    // is marked.
    int64_t s = 0;
    switch (list) {
        case LayoutList::Segments:
            s = r + 1;
            break;
        case LayoutList::Couplings:
            if (r >= 0 && r < kIkbCouplings)
                s = Number(sheet.couplings[static_cast<size_t>(r)][kIkbColLocalSegment]);
            break;
        case LayoutList::PowerModules:
            if (r >= 0 && r < kPowerModules)
                s = Number(sheet.modules[static_cast<size_t>(r)][kModColSegment]);
            break;
    }
    if (s == 0) return out;
    // A number beyond the sheet marks no segment row, but modules and couplings that share it are
    // still marked.
    if (list != LayoutList::Segments && ValidRow(sheet, static_cast<int>(s - 1)))
        segments.push_back(static_cast<int>(s - 1));
    if (list != LayoutList::Couplings) {
        for (int i = 0; i < kIkbCouplings; ++i) {
            if (Number(sheet.couplings[static_cast<size_t>(i)][kIkbColLocalSegment]) == s)
                couplings.push_back(i);
        }
    }
    if (list != LayoutList::PowerModules) {
        for (int i = 0; i < kPowerModules; ++i) {
            if (Number(sheet.modules[static_cast<size_t>(i)][kModColSegment]) == s)
                modules.push_back(i);
        }
    }
    return out;
}

}  // namespace trovana
