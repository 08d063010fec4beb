#pragma once
// Device record: what the project keeps per device, including the checksums the device reported.

#include <array>
#include <cstdint>
#include <string>

#include "model/catalogue.h"

namespace trovana {

class CVokPrj {
  public:
    CVokPrj() { Reset(); }

    uint8_t firstIkbAddress = 0;
    uint8_t deviceValue = 0;
    std::array<uint8_t, 4> vehicleTypeListLengths{};  // tables 29..32
    uint16_t powerModuleOffset = 0;
    uint16_t typeCode = 0;  // low 13 bits type code, top 3 bits language of the device texts
    std::array<uint16_t, kDeviceTables> deviceCrc{};
    std::array<std::string, 3> texts;
    std::array<std::array<uint16_t, kVehicleTypes>, 4> vehicleTypeCrc{};

    // Numeric fields 0, texts "0".
    void Reset();

    uint16_t VehicleTypeCrc(unsigned table, unsigned vehicleType) const;
};

}  // namespace trovana
