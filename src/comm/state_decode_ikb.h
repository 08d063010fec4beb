#pragma once
// The IKB state record as the IKB view shows it. The link has two sides, each a device and a
// segment; the local side is the one of the selected device.

#include <cstdint>
#include <span>
#include <string>

#include "comm/telegram.h"

namespace trovana {

struct IkbStateTexts {
    // "%2d_%02d" of device and segment.
    std::string localSegment;
    std::string remoteSegment;
    // The "Fz." and "Weg" values of side A and of side B, whichever side is local.
    std::string vehicleA;
    std::string vehicleB;
    std::string distanceA;
    std::string distanceB;
    std::string counter;
};

// Side A is local when its device number is the selected device, otherwise side B is.
IkbStateTexts DecodeIkbState(std::span<const uint8_t, kIkbStateBytes> state,
                             unsigned selectedDevice);

}  // namespace trovana
