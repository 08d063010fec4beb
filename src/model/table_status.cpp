#include "model/table_status.h"

#include "model/sync_judgement.h"
#include "text/format.h"

namespace trovana {

namespace {

constexpr int kGlobalRows = 20;
constexpr int kDeviceRows = 9;
constexpr int kVehicleTypeRows = 4;

std::string Checksum(uint16_t crc) {
    return FormatText("0x%04X", {crc});
}

}  // namespace

int StatusListRows(StatusList list) {
    switch (list) {
        case StatusList::Global:
            return kGlobalRows;
        case StatusList::Device:
            return kDeviceRows;
        case StatusList::VehicleType:
            return kVehicleTypeRows;
    }
    return 0;
}

unsigned StatusRowTable(StatusList list, int row) {
    // A negative row counts as row 0. In the device list row 0 is table 0 and the rest are shifted
    // by 20, so row 1 gives 21 and row 8 gives 28.
    const auto r = static_cast<unsigned>(row < 0 ? 0 : row);
    switch (list) {
        case StatusList::Global:
            return r + 1;
        case StatusList::Device:
            return r == 0 ? 0 : r + 20;
        case StatusList::VehicleType:
            return r + kFirstVehicleTypeTable;
    }
    return 0;
}

uint16_t StatusRowCatalogue(StatusList list, int row, unsigned device, unsigned vehicleType) {
    // StatusRowTable has no upper bound of its own, so rows past the end of a list are stopped
    // here.
    if (row < 0 || row >= StatusListRows(list)) return 0;
    const unsigned t = StatusRowTable(list, row);
    return CatalogueNumber(t, device, list == StatusList::VehicleType ? vehicleType : 0);
}

std::vector<TableStatusRow> TableStatusRows(ModelAccess& m, StatusList list, unsigned device,
                                            unsigned vehicleType) {
    const CVokPrj* vok = m.Vok(device);
    std::vector<TableStatusRow> rows(static_cast<size_t>(StatusListRows(list)));
    for (int r = 0; r < StatusListRows(list); ++r) {
        TableStatusRow& row = rows[static_cast<size_t>(r)];
        row.table = StatusRowTable(list, r);
        const unsigned t = row.table;
        if (m.glob().tables[t].type == kTypeUndefined && !(list == StatusList::Device && r == 0))
            row.itemValue = kItemUndefinedType;
        const uint16_t n = StatusRowCatalogue(list, r, device, vehicleType);
        const CTabPrj* tab = m.Table(n);
        if (tab == nullptr || vok == nullptr) {
            row.texts.fill("-");
            continue;
        }
        row.catalogue = n;
        if (list == StatusList::Global && tab->autoSyncUp)
            row.itemValue |= kItemAutoSyncUp;
        else
            row.itemValue |= tab->mode;
        uint16_t deviceCrc = vok->deviceCrc[t];
        if (list == StatusList::VehicleType) deviceCrc = vok->VehicleTypeCrc(t, vehicleType);
        row.texts[0] = FormatText(list == StatusList::Global ? "%d" : "%2d", {t});
        row.texts[1] = m.glob().tables[t].name;
        row.texts[2] = tab->ModeText();
        row.texts[kStatusColumnPcCrc] = Checksum(tab->pcCrc);
        row.texts[kStatusColumnDeviceCrc] = Checksum(deviceCrc);
        if (list == StatusList::VehicleType) {
            row.texts[5] = Checksum(m.crcStore().Get(device, t));
            row.texts[6] = Checksum(vok->deviceCrc[t]);
        }
        // Device 0 stands for no device: its record holds no reported checksums.
        row.checksumsDiffer = device != 0 && JudgeTable(*tab, deviceCrc).differs;
        row.wholeTableDiffers = device != 0 && list == StatusList::VehicleType &&
                                ChecksumsDiffer(m.crcStore().Get(device, t), vok->deviceCrc[t]);
    }
    return rows;
}

uint8_t EffectiveTableType(const CGlobPrj& glob, unsigned t) {
    if (t == 0) return kTypeParamTable;
    if (t >= kDeviceTables) return kTypeUndefined;
    return glob.tables[t].type;
}

OpenCheck CheckTableOpening(uint8_t type, unsigned byteCount, unsigned headerBytes) {
    if (type == kTypeLayout || type == kTypeParamTable) return OpenCheck::AskHexadecimal;
    if (type == 2 || type == 3) return OpenCheck::Open;
    if (type >= 4 && type <= 7) {
        // The length is tested before the header, so a table wrong in both reports its length. For
        // type 4, 10 bytes with a 3-byte header gives HeaderNotFitting.
        if (byteCount % 2 != 0) return OpenCheck::LengthNotEven;
        if (headerBytes % 2 != 0) return OpenCheck::HeaderNotFitting;
        return OpenCheck::Open;
    }
    if (type >= 8 && type <= 11) {
        if (byteCount % 3 != 0) return OpenCheck::LengthNotByThree;
        if (headerBytes % 3 != 0) return OpenCheck::HeaderNotFitting;
        return OpenCheck::Open;
    }
    // Type codes above 12 name no value layout.
    return OpenCheck::Undefined;
}

int TableAccessLevel(const CGlobPrj& glob, unsigned t) {
    // Release flag k belongs to table k + 1; the device parameter table has none.
    if (t == 0 || t > glob.releaseFlags.size()) return kAccessLevelAdmin;
    return glob.releaseFlags[t - 1] != 0 ? kAccessLevelUser : kAccessLevelAdmin;
}

}  // namespace trovana
