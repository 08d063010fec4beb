#pragma once
// Table catalogue: the numbering under which the project keeps every table instance.

#include <cstdint>

namespace trovana {

inline constexpr int kMaxDevices = 75;        // device numbers 1..75
inline constexpr int kDeviceTables = 33;      // device table numbers 0..32
inline constexpr int kVehicleTypes = 51;      // vehicle types 0..50
inline constexpr int kCatalogueSize = 899;    // catalogue numbers 1..899
inline constexpr int kMaxTableBytes = 240;    // longest table
inline constexpr int kParamTableBytes = 188;  // device parameter table image
inline constexpr int kLayoutRowBytes = 16;    // one device layout row
inline constexpr int kRowsPerBlock = 15;      // rows used in a layout block
inline constexpr int kEditRows = 91;          // layout edit model rows 0..90
inline constexpr int kMaxEditSegment = 90;    // highest segment the edit model can hold
inline constexpr int kFirstLayoutTable = 21;
inline constexpr int kFirstVehicleTypeTable = 29;
inline constexpr int kLastVehicleTypeTable = 32;
inline constexpr uint16_t kNoChecksum = 0xFFFF;
inline constexpr uint16_t kInvalidCatalogueNumber = 0xFFFF;

// Tables 29..32 exist once per vehicle type.
constexpr bool IsVehicleTypeTable(unsigned table) {
    return table >= kFirstVehicleTypeTable && table <= kLastVehicleTypeTable;
}

// Mode bits of a table definition and of a stored table.
inline constexpr uint8_t kModeUsed = 0x01;
inline constexpr uint8_t kModeBlocked = 0x02;
inline constexpr uint8_t kModeAutosync = 0x04;
inline constexpr uint8_t kModeDownload = 0x10;
inline constexpr uint8_t kModeUpload = 0x20;

// Table classes decide how a table's data is held, saved and checksummed.
enum TableClassKind : int {
    kClassPlain = 0,       // tables 1..20 and 29..32
    kClassParam = 1,       // device parameter table
    kClassLayout = 2,      // layout blocks 21 .. 21+N-1
    kClassDevicePlain = 3  // the other per-device tables
};

struct CatalogueKey {
    uint8_t table = 0;
    uint8_t device = 0;
    uint8_t vehicleType = 0;
};

// 0 when (t, d, f) names no table.
uint16_t CatalogueNumber(unsigned t, unsigned d, unsigned f);
// 0 on success; 0xFFFF for an invalid number (t, d, f then all 0).
uint16_t SplitCatalogueNumber(unsigned n, uint8_t& t, uint8_t& d, uint8_t& f);
CatalogueKey SplitCatalogueNumber(unsigned n);
bool IsValidCatalogueNumber(unsigned n);

// Table class of catalogue number n for layout block count N.
int TableClassFor(unsigned n, unsigned layoutBlocks);

// Segments the layout edit model can address for N layout blocks: min(N * 15, 90).
int UsableSegmentCount(unsigned layoutBlocks);

// Loop bounds for values read from files: device 1..min(max, 75), vehicle type 0..min(max, 50).
int BoundedMaxDevice(unsigned maxDevice);
int BoundedMaxVehicleType(unsigned maxVehicleType);

}  // namespace trovana
