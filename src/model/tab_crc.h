#pragma once
// PC checksum store: mirrors the PC checksums per device and device table so that they can be
// compared with the checksums the devices report.

#include <array>
#include <cstdint>

#include "model/catalogue.h"

namespace trovana {

class CTabCrc {
  public:
    CTabCrc() { Clear(); }
    void Clear();
    // Device 1..75, table 0..32; 0xFFFF for anything outside.
    uint16_t Get(unsigned device, unsigned table) const;
    void Set(unsigned device, unsigned table, uint16_t crc);

  private:
    std::array<std::array<uint16_t, kDeviceTables>, kMaxDevices + 1> crc_{};
};

}  // namespace trovana
