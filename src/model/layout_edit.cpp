#include "model/layout_edit.h"

#include "model/document.h"
#include "text/format.h"
#include "text/text_source.h"

namespace trovana {

namespace {

const char* BuildText(uint32_t i) {
    return Texts().Text("GetAnlTabEditFromVokTabText", i);
}

// An undefined table type counts as a layout block too; a table of another type is passed over
// without a message.
bool IsLayoutBlockType(uint8_t type) {
    return type == kTypeLayout || type == kTypeUndefined;
}

// Steps 3..8: the parameter part, corrected against the project and adopted into the record.
void BuildParameterPart(ModelAccess& m, int d, CAnlageTabelleEdit& edit, RecordAdoption adoption) {
    CTrovana3Doc& doc = m.Doc();
    const unsigned dev = static_cast<unsigned>(d);
    const CTabPrj* tab = m.Table(CatalogueNumber(0, dev, 0));
    if (tab == nullptr) {
        doc.AddConsoleLine(FormatText(BuildText(4), {d}));
        return;
    }
    if (!(tab->mode & kModeUsed)) {
        doc.AddConsoleLine(FormatText(BuildText(5), {d}));
        return;
    }
    if (tab->Length() != kParamTableBytes) {
        doc.AddConsoleLine(FormatText(BuildText(6), {d, tab->Length(), kParamTableBytes}));
        return;
    }
    std::vector<uint8_t> bytes(tab->Data().begin(), tab->Data().end());
    const CPARAM_TAB device = CPARAM_TAB_VOK(bytes).Unpack();
    CPARAM_TAB& p = edit.param;

    p.autosyncMask = device.autosyncMask;
    for (int k = 0; k < 32; ++k) {
        const uint32_t bit = uint32_t{1} << k;
        const bool defSync = m.glob().tables[static_cast<size_t>(k + 1)].mode & kModeAutosync;
        if ((p.autosyncMask & bit) && !defSync) {
            doc.AddConsoleLine(FormatText(BuildText(7), {d, k + 1}));
            p.autosyncMask &= ~bit;
        } else if (!(p.autosyncMask & bit) && defSync) {
            doc.AddConsoleLine(FormatText(BuildText(8), {d, k + 1}));
            p.autosyncMask |= bit;
        }
    }
    for (int k = 0; k < 32; ++k) {
        const uint8_t devBytes = device.tableBytes[static_cast<size_t>(k)];
        const uint8_t defBytes = m.glob().tables[static_cast<size_t>(k + 1)].byteCount;
        if (devBytes != defBytes) {
            doc.AddConsoleLine(FormatText(BuildText(9), {d, k + 1, devBytes, defBytes}));
        }
        p.tableBytes[static_cast<size_t>(k)] = defBytes;
    }
    if (device.maxVehicleNumber != m.glob().maxVehicleNumber) {
        doc.AddConsoleLine(
            FormatText(BuildText(10), {d, device.maxVehicleNumber, m.glob().maxVehicleNumber}));
    }
    p.maxVehicleNumber = m.glob().maxVehicleNumber;
    if (device.maxVehicleType != m.glob().maxVehicleType) {
        doc.AddConsoleLine(
            FormatText(BuildText(11), {d, device.maxVehicleType, m.glob().maxVehicleType}));
    }
    p.maxVehicleType = m.glob().maxVehicleType;

    p.firstIkbAddress = device.firstIkbAddress;
    p.powerModuleOffset = device.powerModuleOffset;
    p.typeCode = device.typeCode;
    if (CVokPrj* rec = m.Vok(dev)) {
        const bool adopt = adoption == RecordAdoption::Adopt;
        if (device.firstIkbAddress != rec->firstIkbAddress) {
            doc.AddConsoleLine(
                FormatText(BuildText(12), {d, rec->firstIkbAddress, device.firstIkbAddress}));
            if (adopt) rec->firstIkbAddress = device.firstIkbAddress;
        }
        if (device.powerModuleOffset != rec->powerModuleOffset) {
            doc.AddConsoleLine(
                FormatText(BuildText(13), {d, rec->powerModuleOffset, device.powerModuleOffset}));
            if (adopt) rec->powerModuleOffset = device.powerModuleOffset;
        }
        const unsigned recordCode = rec->typeCode & 0x1FFFu;
        if (device.typeCode != recordCode) {
            doc.AddConsoleLine(FormatText(BuildText(14), {d, recordCode, device.typeCode}));
            if (adopt) {
                rec->typeCode = static_cast<uint16_t>((rec->typeCode & 0xE000u) | device.typeCode);
            }
        }
    }
    p.modules = device.modules;
    p.couplings = device.couplings;
}

}  // namespace

void BuildLayoutEdit(ModelAccess& m, int d, CAnlageTabelleEdit& edit, RecordAdoption adoption) {
    CTrovana3Doc& doc = m.Doc();
    edit.Clear();
    edit.device = static_cast<uint8_t>(d >= 0 && d <= kMaxDevices ? d : 0);
    const unsigned dev = d >= 0 ? static_cast<unsigned>(d) : 0u;
    const int blocks = m.LayoutBlockCount();
    int c = 1;
    bool unshown = false;
    for (int t = kFirstLayoutTable; t < kFirstLayoutTable + blocks && t <= 28; ++t) {
        if (!IsLayoutBlockType(m.glob().tables[static_cast<size_t>(t)].type)) continue;
        const uint16_t n = CatalogueNumber(static_cast<unsigned>(t), dev, 0);
        const CTabPrj* tab = m.Table(n);
        if (tab == nullptr) {
            doc.AddConsoleLine(FormatText(BuildText(0), {d, t}));
            doc.AddConsoleLine(BuildText(1));
            continue;
        }
        if (!(tab->mode & kModeUsed)) {
            doc.AddConsoleLine(FormatText(BuildText(2), {d, t}));
            continue;
        }
        if (tab->Length() != kRowsPerBlock * kLayoutRowBytes) {
            doc.AddConsoleLine(FormatText(BuildText(3), {d, t, tab->Length()}));
            continue;
        }
        for (int r = 0; r < kRowsPerBlock; ++r, ++c) {
            const auto bytes = tab->Row(r);
            CANL_TAB* row = edit.Row(c);
            if (c > kMaxEditSegment || row == nullptr) {
                // The model has no row above 90; the view cannot show what lies there.
                const CANL_TAB beyond = EditRowFromDevice(bytes);
                unshown = unshown || beyond.begin != 0 || beyond.end != 0;
                continue;
            }
            *row = EditRowFromDevice(bytes);
            row->sourceTable = n;
            row->sourceRow = static_cast<uint8_t>(r);
            if (row->begin != 0 || row->end != 0) row->segment = static_cast<uint8_t>(c);
        }
    }
    if (unshown) {
        doc.AddConsoleLine(
            FormatText("Warning: Anlagentabelle Vok:%d Segmente über %d nicht darstellbar (bleiben "
                       "erhalten) !",
                       {d, kMaxEditSegment}));
    }
    BuildParameterPart(m, d, edit, adoption);
}

// Holds the lock for the whole build and uses the default Adopt, so this call can change the
// device record.
void BuildLayoutEdit(CTrovana3Doc& doc, int device, CAnlageTabelleEdit& edit) {
    auto m = doc.LockModel();
    BuildLayoutEdit(m, device, edit);
}

}  // namespace trovana
