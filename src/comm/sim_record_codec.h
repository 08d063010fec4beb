#pragma once
// The 10 bytes the program sends for a simulated vehicle, and what the simulation window shows
// of them.
//
//   0..1  vehicle number, little-endian
//   2     status A
//   3     (status B AND 0xFC) OR position bits 16..23
//   4, 5  position bits 8..15, 0..7
//   6, 7  route target, high byte first
//   8, 9  0

#include <array>
#include <cstdint>
#include <string>

#include "comm/sim_list.h"

namespace trovana {

using SimRecord = std::array<uint8_t, kSimRecordBytes>;

struct SimVehicleValues {
    uint32_t vehicle = 0;
    uint32_t position = 0;
    uint32_t statusA = 0;
    uint32_t statusB = 0;
    uint32_t routeTarget = 0;
};

// Each value is cut to the bits its bytes hold.
SimRecord EncodeSimRecord(const SimVehicleValues& values);

// The fields as the window shows them: the position from the low two bits of byte 3 and bytes
// 4 and 5 ("%d"), status A ("%02X" of byte 2), status B ("%02X" of byte 3 AND 0x0C) and the
// route target ("%d").
struct SimRecordTexts {
    std::string position;
    std::string statusA;
    std::string statusB;
    std::string routeTarget;
};
SimRecordTexts ShowSimRecord(const SimRecord& record);

uint16_t SimRecordVehicle(const SimRecord& record);

// The highest position the insert dialog takes for a project's number of position bits:
// 2^b - 1, with b held to 0..31.
uint32_t SimPositionLimit(unsigned positionBits);

}  // namespace trovana
