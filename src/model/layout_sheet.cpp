#include "model/layout_sheet.h"

#include "model/document.h"
#include "model/layout_list_rows.h"
#include "model/value_codec.h"
#include "text/format.h"

namespace trovana {

namespace {

std::string Dec(int64_t v) {
    return std::to_string(v);
}

// Two digits and an "h", so 5 shows as "05h". The cells written this way are read back with
// ReadHexText.
std::string Hex2(unsigned v) {
    return FormatText("%02Xh", {v});
}

// The length of a neighbour's segment q as its stored device row gives it (end - begin, no
// + 1); 0 when the device, the segment, the table or the row is not there.
int64_t NeighbourLength(ModelAccess& m, unsigned device, unsigned q) {
    if (device < 1 || static_cast<int>(device) > m.glob().DeviceLoopMax()) return 0;
    if (q < 1 || q > static_cast<unsigned>(kMaxEditSegment)) return 0;
    const unsigned t = kFirstLayoutTable + (q - 1) / kRowsPerBlock;
    const CTabPrj* tab = m.Table(CatalogueNumber(t, device, 0));
    if (tab == nullptr) return 0;
    const auto row = tab->Row(static_cast<int>((q - 1) % kRowsPerBlock));
    if (row.size() != kLayoutRowBytes) return 0;
    const CANL_TAB r = EditRowFromDevice(row);
    return static_cast<int64_t>(r.end) - static_cast<int64_t>(r.begin);
}

SegmentRowTexts SegmentRowOf(const CANL_TAB& row, int s, const CAnlTabSegmTextObj* texts) {
    SegmentRowTexts t;
    // An empty row shows only its number and the no-segment mark; the other cells stay blank.
    // GiveSegmentCells recognises the row by that mark and writes zeros.
    if (row.segment == 0) {
        t[0] = FormatText("%2d", {s});
        t[kColPosPkt] = std::string(kNoSegmentCell);
        return t;
    }
    t[0] = Dec(s);
    t[kColPosPkt] = Dec(row.posPkt);
    t[kColBegin] = Dec(row.begin);
    t[kColEnd] = Dec(row.end);
    t[kColH] = Dec(row.H);
    t[kColD] = Dec(row.D);
    t[kColA] = Dec(row.A);
    t[kColVf] = Dec(row.Vf);
    t[kColVh] = Dec(row.Vh);
    t[kColVd] = Dec(row.Vd);
    t[kColFlags] = Hex2(row.flags);
    t[kColP1] = Dec(row.P1);
    t[kColP2] = Dec(row.P2);
    t[kColN1] = Dec(row.N1);
    t[kColN2] = Dec(row.N2);
    // Descriptions are found by position point, not by row, so they follow a segment when it moves
    // to another row.
    t[kSegColDescription] = texts != nullptr ? texts->TextOf(row.posPkt) : std::string();
    // Both ends belong to the segment: begin 0 and end 1199 give 1200. Widening before the + 1
    // keeps the largest 32-bit end from wrapping to 0.
    t[kSegColLength] = Dec(static_cast<int64_t>(row.end) + 1 - static_cast<int64_t>(row.begin));
    return t;
}

}  // namespace

// Works out the same inclusive length from cell texts: begin "100" and end "349" give 250, filled
// up with blanks to six characters when padded.
std::string SegmentLengthText(const std::string& begin, const std::string& end, bool padded) {
    const int64_t length = int64_t{ReadDecimalText(end)} - ReadDecimalText(begin) + 1;
    return padded ? FormatText("%6ld", {length}) : Dec(length);
}

LayoutSheet SheetFromEdit(ModelAccess& m, const CAnlageTabelleEdit& edit, int device) {
    LayoutSheet sheet;
    sheet.usableRows = m.glob().UsableSegmentCount();
    const CAnlTabSegmTextObj* texts = m.segmentTexts().Find(device);
    for (int s = 1; s <= sheet.usableRows; ++s)
        sheet.segments.push_back(SegmentRowOf(*edit.Row(s), s, texts));

    const CPARAM_TAB& p = edit.param;
    for (int i = 0; i < kPowerModules; ++i) {
        const CPAR_LSTMODUL& mod = p.modules[static_cast<size_t>(i)];
        sheet.modules[static_cast<size_t>(i)] = {
            Dec(i + 1),       Dec(int64_t{p.powerModuleOffset} + mod.address),
            Dec(mod.address), Hex2(mod.type),
            Dec(mod.segment), Hex2(mod.param)};
    }
    for (int i = 0; i < kIkbCouplings; ++i) {
        const CPAR_IKBKOPP& k = p.couplings[static_cast<size_t>(i)];
        sheet.couplings[static_cast<size_t>(i)] = {Dec(i + 1),
                                                   Dec(k.address),
                                                   Dec(k.localSegment),
                                                   Dec(k.neighbourDevice),
                                                   Dec(k.neighbourSegment),
                                                   {}};
    }
    RecomputeCouplingLengths(m, sheet);
    sheet.firstIkbAddress = Dec(p.firstIkbAddress);
    sheet.powerModuleOffset = Dec(p.powerModuleOffset);
    sheet.typeCode = Dec(p.typeCode & 0x1FFFu);
    return sheet;
}

void GiveSheetToEdit(const LayoutSheet& sheet, CAnlageTabelleEdit& edit) {
    std::vector<SegmentListCells> cells;
    cells.reserve(sheet.segments.size());
    for (const SegmentRowTexts& row : sheet.segments) {
        SegmentListCells c;
        // Takes the cells from the segment number up to N2 and leaves out the description and
        // length.
        std::copy(row.begin(), row.begin() + static_cast<long>(c.size()), c.begin());
        cells.push_back(std::move(c));
    }
    GiveSegmentCells(edit, cells, sheet.usableRows);
    for (int i = 0; i < kPowerModules; ++i) {
        const SideRowTexts& row = sheet.modules[static_cast<size_t>(i)];
        for (int f = 0; f < 4; ++f) {
            const std::string& text = row[static_cast<size_t>(f + 2)];
            // Type and parametrisation were written in hexadecimal and must be read that way;
            // address and segment are decimal.
            const bool hex = f == 1 || f == 3;
            SetPowerModuleField(edit, i, f,
                                hex ? int64_t{ReadHexText(text)} : int64_t{ReadDecimalText(text)});
        }
    }
    for (int i = 0; i < kIkbCouplings; ++i) {
        const SideRowTexts& row = sheet.couplings[static_cast<size_t>(i)];
        // The cell index is one higher than the field because cell 0 is the running number; the
        // total in the last cell is not read.
        for (int f = 0; f < 4; ++f)
            SetCouplingField(edit, i, f, ReadDecimalText(row[static_cast<size_t>(f + 1)]));
    }
    // The casts cut a larger number to the field's width, so 256 as first address becomes 0.
    edit.param.firstIkbAddress = static_cast<uint8_t>(ReadDecimalText(sheet.firstIkbAddress));
    edit.param.powerModuleOffset = static_cast<uint16_t>(ReadDecimalText(sheet.powerModuleOffset));
    edit.param.typeCode = static_cast<uint16_t>(ReadDecimalText(sheet.typeCode));
}

void RecomputeCouplingLengths(ModelAccess& m, LayoutSheet& sheet) {
    for (SideRowTexts& row : sheet.couplings) {
        // The field widths of the edit model: one byte each.
        const auto field = [&row](int column) {
            return static_cast<uint8_t>(ReadDecimalText(row[static_cast<size_t>(column)]));
        };
        const unsigned localSegment = field(kIkbColLocalSegment);
        int64_t local = 0;
        if (localSegment >= 1 && localSegment <= sheet.segments.size())
            local = ReadDecimalText(sheet.segments[localSegment - 1u][kSegColLength]);
        row[kIkbColLength] = Dec(local + NeighbourLength(m, field(kIkbColNeighbourDevice),
                                                         field(kIkbColNeighbourSegment)));
    }
}

// Empty rows are included with their mark, so a row's index here is the same as in the sheet.
std::vector<SegmentListRow> DescriptionRows(const LayoutSheet& sheet) {
    std::vector<SegmentListRow> rows;
    rows.reserve(sheet.segments.size());
    for (const SegmentRowTexts& r : sheet.segments)
        rows.push_back({r[kColPosPkt], r[kColBegin], r[kColEnd], r[kSegColDescription]});
    return rows;
}

}  // namespace trovana
