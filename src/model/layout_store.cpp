#include <algorithm>

#include "model/document.h"
#include "model/layout_edit.h"
#include "text/format.h"

namespace trovana {

namespace {

// A table that is still undefined counts as a layout block too.
bool IsLayoutBlockType(uint8_t type) {
    return type == kTypeLayout || type == kTypeUndefined;
}

// Rows below the highest segment must all hold one: the device reads the block up to it.
void FillGaps(ModelAccess& m, int d, CAnlageTabelleEdit& edit, int usable) {
    // usable must not exceed the rows the edit model holds, since Row(s) is dereferenced directly.
    // With no segment at all, highest stays 0 and nothing is filled.
    CTrovana3Doc& doc = m.Doc();
    int highest = 0;
    for (int s = usable; s >= 1; --s) {
        if (edit.Row(s)->segment != 0) {
            highest = s;
            break;
        }
    }
    // If only rows 1, 2 and 5 hold segments, rows 3 and 4 are filled. Row 3 gets position point
    // 9003, begin 140003 and end 140004; adding s keeps the dummies distinct.
    for (int s = 1; s < highest; ++s) {
        CANL_TAB& row = *edit.Row(s);
        if (row.segment != 0) continue;
        doc.AddConsoleLine(
            FormatText("Warning: Anlagentabelle Vok:%d Seg:%d ungueltig (Set to Dummy) !", {d, s}));
        row.segment = 1;
        row.posPkt = static_cast<uint16_t>(9000 + s);
        row.begin = static_cast<uint32_t>(140000 + s);
        row.end = static_cast<uint32_t>(140001 + s);
    }
}

void StoreBlocks(ModelAccess& m, int d, const CAnlageTabelleEdit& edit) {
    CTrovana3Doc& doc = m.Doc();
    const unsigned dev = d >= 0 ? static_cast<unsigned>(d) : 0u;
    const int blocks = m.LayoutBlockCount();
    int c = 1;
    for (int t = kFirstLayoutTable; t < kFirstLayoutTable + blocks && t <= 28; ++t) {
        if (!IsLayoutBlockType(m.glob().tables[static_cast<size_t>(t)].type)) continue;
        CTabPrj* tab = m.Table(CatalogueNumber(static_cast<unsigned>(t), dev, 0));
        if (tab == nullptr) {
            doc.AddConsoleLine(
                FormatText("Warning: Anlagentabelle Vok:%d Index:%d Kein Zugriff !", {d, t}));
            doc.AddConsoleLine("Tabelle NICHT erzeugt !");
            continue;
        }
        if (tab->SetTableLength(0, kClassLayout) == 0) {
            doc.AddConsoleLine(FormatText(
                "Warning: Anlagentabelle Vok:%d Index:%d kann nicht erzeugt werden", {d, t}));
            continue;
        }
        if (!(tab->mode & kModeUsed)) {
            doc.AddConsoleLine(
                FormatText("Warning: Anlagentabelle Vok:%d Index:%d erzeugt (USED)", {d, t}));
            tab->mode |= kModeUsed;
            continue;
        }
        if (!(tab->mode & kModeAutosync)) {
            doc.AddConsoleLine(FormatText(
                "Warning: Anlagentabelle Vok:%d Index:%d kein AutoSync (SYNC_AUTO)", {d, t}));
        }
        for (int r = 0; r < kRowsPerBlock; ++r, ++c) {
            // Rows the model cannot hold (above 90) keep what the block holds.
            const CANL_TAB* row = c <= kMaxEditSegment ? edit.Row(c) : nullptr;
            if (row == nullptr) continue;
            const auto bytes = tab->Row(r);
            std::fill(bytes.begin(), bytes.end(), uint8_t{0});
            if (row->segment != 0) DeviceRowFromEdit(*row, bytes);
        }
    }
}

void StoreParameters(ModelAccess& m, int d, const CAnlageTabelleEdit& edit) {
    CTrovana3Doc& doc = m.Doc();
    const unsigned dev = d >= 0 ? static_cast<unsigned>(d) : 0u;
    CTabPrj* tab = m.Table(CatalogueNumber(0, dev, 0));
    if (tab == nullptr) {
        doc.AddConsoleLine(FormatText("Warning: Trovana Vok:%d nicht vorhanden !", {d}));
        return;
    }
    // This and the next check only warn; the parameters are still stored.
    if (!(tab->mode & kModeUsed)) {
        doc.AddConsoleLine(FormatText("Warning: Trovana Vok:%d nicht freigegeben (UNUSED) !", {d}));
    }
    if (!(tab->mode & kModeAutosync)) {
        doc.AddConsoleLine(
            FormatText("Warning: Trovana Vok:%d nicht freigegeben (SYNC_AUTO)", {d}));
    }
    if (tab->SetTableLength(0, kClassParam) != kParamTableBytes) {
        doc.AddConsoleLine(
            FormatText("Warning: Parameter-Tabelle Vok:%d kann nicht erzeugt werden", {d}));
        return;
    }
    const CPARAM_TAB& p = edit.param;
    const auto image = tab->Data();
    // Taken before Pack, which writes the type code as well. If byte 42 held language bits 0x40,
    // type code 0x1234 gives 0x52 in byte 42 and 0x34 in byte 43.
    const uint8_t language = image[42] & 0xE0;
    CPARAM_TAB_VOK(image).Pack(p);
    // The device keeps the language of its texts in the top bits of the type code.
    image[42] = static_cast<uint8_t>(language | ((p.typeCode >> 8) & 0x1F));
    image[43] = static_cast<uint8_t>(p.typeCode);
    // The device record repeats these three values and has to match the table; its top three type
    // code bits are kept in the same way. Without a record this step is skipped.
    if (CVokPrj* rec = m.Vok(dev)) {
        rec->firstIkbAddress = p.firstIkbAddress;
        rec->powerModuleOffset = p.powerModuleOffset;
        rec->typeCode = static_cast<uint16_t>((rec->typeCode & 0xE000u) | (p.typeCode & 0x1FFFu));
    }
}

}  // namespace

void StoreLayoutEdit(ModelAccess& m, int device) {
    CAnlageTabelleEdit& edit = m.layoutEdit();
    FillGaps(m, device, edit, m.glob().UsableSegmentCount());
    StoreBlocks(m, device, edit);
    StoreParameters(m, device, edit);
    m.Doc().RecalcPcCrc(m, 0, false);
}

std::vector<unsigned> LayoutStoreTables(ModelAccess& m, int device) {
    const unsigned dev = device >= 0 ? static_cast<unsigned>(device) : 0u;
    std::vector<unsigned> out;
    const int blocks = m.LayoutBlockCount();
    for (int t = kFirstLayoutTable; t < kFirstLayoutTable + blocks && t <= 28; ++t) {
        if (IsLayoutBlockType(m.glob().tables[static_cast<size_t>(t)].type))
            out.push_back(CatalogueNumber(static_cast<unsigned>(t), dev, 0));
    }
    out.push_back(CatalogueNumber(0, dev, 0));
    return out;
}

void StoreLayoutEdit(CTrovana3Doc& doc, int device) {
    // Held until the function returns, so the complete store runs under one lock.
    auto m = doc.LockModel();
    StoreLayoutEdit(m, device);
}

}  // namespace trovana
