#pragma once
// The rules of the table status lists: which stored table each row shows, what the row says
// and the value that colours it, which tables may be opened in the editor and who may change a
// table. A view copies the rows under the model lock and keeps nothing of the store.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/document.h"

namespace trovana {

// The three lists: global tables 1..20, the device's tables 0 and 21..28, the vehicle-type
// tables 29..32 of one vehicle type.
enum class StatusList : uint8_t { Global = 0, Device = 1, VehicleType = 2 };

inline constexpr int kStatusColumns = 7;
inline constexpr int kStatusColumnMode = 2;
inline constexpr int kStatusColumnPcCrc = 3;
inline constexpr int kStatusColumnDeviceCrc = 4;

// Bits of a row's item value beyond the mode bits.
inline constexpr uint32_t kItemAutoSyncUp = 0x80;
inline constexpr uint32_t kItemUndefinedType = 0x100;

inline constexpr int kAccessLevelUser = 0;
inline constexpr int kAccessLevelAdmin = 1;

int StatusListRows(StatusList list);
// Device table number t of a row.
unsigned StatusRowTable(StatusList list, int row);
// Catalogue number of a row for the device and vehicle type shown; 0 when it names no table.
uint16_t StatusRowCatalogue(StatusList list, int row, unsigned device, unsigned vehicleType);

struct TableStatusRow {
    unsigned table = 0;
    // 0: no stored table; every column shows "-".
    uint16_t catalogue = 0;
    std::array<std::string, kStatusColumns> texts;
    uint32_t itemValue = 0;
    // PC and device disagree about the table (the row stands out while the connection runs).
    bool checksumsDiffer = false;
    // Vehicle-type list: the device's checksum over all vehicle types differs from the PC's
    // (a vehicle type not shown changed).
    bool wholeTableDiffers = false;
};

std::vector<TableStatusRow> TableStatusRows(ModelAccess& m, StatusList list, unsigned device,
                                            unsigned vehicleType);

// The value type a table is opened and copied by: the definition's type, 12 for table 0.
uint8_t EffectiveTableType(const CGlobPrj& glob, unsigned t);

// What opening table t in the editor leads to, by its definition.
enum class OpenCheck {
    Undefined,         // type 0 or unknown: "Tabellentyp ist nicht definiert !"
    AskHexadecimal,    // layout block or device parameter table: edit in hexadecimal?
    Open,              // open the editor
    LengthNotEven,     // two bytes per value
    LengthNotByThree,  // three bytes per value
    HeaderNotFitting,  // "Header : Länge nicht korrekt !"
};
OpenCheck CheckTableOpening(uint8_t type, unsigned byteCount, unsigned headerBytes);

// The access level a change of table t asks for: the user level when the table is released for
// it, else the administrator level.
int TableAccessLevel(const CGlobPrj& glob, unsigned t);

}  // namespace trovana
