/*
 * Converts between a table, device and vehicle type and one running number. Numbers 1..75 are
 * table 0 per device, 76..95 tables 1..20, 96..695 tables 21..28 per device and 696..899 tables
 * 29..32 per vehicle type. Both directions spell out these limits, so they must change together.
 */
#include "model/catalogue.h"

#include <algorithm>

namespace trovana {

uint16_t CatalogueNumber(unsigned t, unsigned d, unsigned f) {
    // Values a table does not use must still be in range but are otherwise ignored: table 5 gives
    // 80 for any valid d and f.
    if (d > kMaxDevices || f >= kVehicleTypes || t >= kDeviceTables) return 0;
    if (t == 0) return static_cast<uint16_t>(d);  // 0 when d == 0
    if (t <= 20) return static_cast<uint16_t>(75 + t);
    if (t <= 28) {
        if (d == 0) return 0;
        // Table 22, device 3 gives 95 + 75 + 3 = 173; splitting it yields 77 / 75 + 21 = 22 and 77
        // % 75 + 1 = 3.
        return static_cast<uint16_t>(95 + (t - 21) * 75 + d);
    }
    return static_cast<uint16_t>(695 + (t - 29) * 51 + f + 1);
}

uint16_t SplitCatalogueNumber(unsigned n, uint8_t& t, uint8_t& d, uint8_t& f) {
    t = d = f = 0;
    if (n == 0 || n > kCatalogueSize) return kInvalidCatalogueNumber;
    if (n <= 75) {
        d = static_cast<uint8_t>(n);
    } else if (n <= 95) {
        t = static_cast<uint8_t>(n - 75);
    } else if (n <= 695) {
        t = static_cast<uint8_t>((n - 96) / 75 + 21);
        d = static_cast<uint8_t>((n - 96) % 75 + 1);
    } else {
        t = static_cast<uint8_t>((n - 696) / 51 + 29);
        f = static_cast<uint8_t>((n - 696) % 51);
    }
    return 0;
}

CatalogueKey SplitCatalogueNumber(unsigned n) {
    CatalogueKey k;
    SplitCatalogueNumber(n, k.table, k.device, k.vehicleType);
    return k;
}

bool IsValidCatalogueNumber(unsigned n) {
    return n >= 1 && n <= kCatalogueSize;
}

int TableClassFor(unsigned n, unsigned layoutBlocks) {
    if (n <= 75) return kClassParam;
    const CatalogueKey k = SplitCatalogueNumber(n);
    if (k.table >= kFirstLayoutTable && k.table <= 28) {
        // With two layout blocks, tables 21 and 22 are layout and 23..28 plain.
        return k.table < kFirstLayoutTable + layoutBlocks ? kClassLayout : kClassDevicePlain;
    }
    return kClassPlain;
}

int UsableSegmentCount(unsigned layoutBlocks) {
    return static_cast<int>(std::min<unsigned>(layoutBlocks * kRowsPerBlock, kMaxEditSegment));
}

int BoundedMaxDevice(unsigned maxDevice) {
    return static_cast<int>(std::min<unsigned>(maxDevice, kMaxDevices));
}

int BoundedMaxVehicleType(unsigned maxVehicleType) {
    return static_cast<int>(std::min<unsigned>(maxVehicleType, kVehicleTypes - 1));
}

}  // namespace trovana
