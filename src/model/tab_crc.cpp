/*
 * Keeps one checksum per device and table in a fixed array, answering kNoChecksum for places
 * cleared or out of range.
 */
#include "model/tab_crc.h"

namespace trovana {

void CTabCrc::Clear() {
    for (auto& row : crc_)
        row.fill(kNoChecksum);
}

uint16_t CTabCrc::Get(unsigned device, unsigned table) const {
    // The array has kMaxDevices + 1 rows, so kMaxDevices itself is a valid index.
    if (device > kMaxDevices || table >= kDeviceTables) return kNoChecksum;
    return crc_[device][table];
}

void CTabCrc::Set(unsigned device, unsigned table, uint16_t crc) {
    if (device > kMaxDevices || table >= kDeviceTables) return;
    crc_[device][table] = crc;
}

}  // namespace trovana
