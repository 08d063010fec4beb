#pragma once
// A vehicle as a simulated device knows it: where it is, how it is driven along the device's
// segments, and the 90-byte vehicle state the device reports for it.

#include <chrono>
#include <cstdint>
#include <vector>

#include "comm/telegram.h"
#include "sim/sim_frames.h"
#include "sim/sim_layout.h"

namespace trovana::sim {

using SimClock = std::chrono::steady_clock;

inline constexpr uint32_t kMaxSpeed = 20000;  // millimetres per second

struct SimVehicle {
    uint16_t number = 0;
    uint8_t statusA = 0;
    uint8_t statusB = 0;  // only the bits above the position bits reach the raw position
    uint32_t position = 0;
    uint32_t lastPosition = 0;   // at the previous report
    uint32_t firstPosition = 0;  // where it was put or started to drive
    uint8_t segment = 0;
    uint8_t lastSegment = 0;
    uint16_t routeTarget = 0;  // a position point
    bool simulated = false;    // sent by the PC's vehicle simulation

    // Driving: `speed` millimetres per second since `since`; `carried` holds the fraction of a
    // millimetre not yet driven.
    bool driving = false;
    uint32_t speed = 0;
    SimClock::time_point since{};
    double carried = 0;
};

struct SegmentChange {
    uint8_t from = 0;
    uint8_t to = 0;
};

// Puts the vehicle at the beginning of `segment` and lets it drive at `speed` from `now`.
void StartDriving(SimVehicle& v, const SimSegment& segment, uint32_t speed,
                  SimClock::time_point now);

// Moves a driving vehicle on to `now` along the layout: off the end of a segment it goes on
// into the segment after it, at that segment's beginning, with the distance left over. Gives
// the segments it passed from one into the next, in order. A vehicle whose segment is no longer
// in the layout starts again at the first segment.
std::vector<SegmentChange> DriveOn(SimVehicle& v, const SimLayout& layout,
                                   SimClock::time_point now);

// The 90-byte vehicle state: the device number, the vehicle number (little-endian), status A,
// the raw position (byte 5 high: the status B bits above the position bits, then the position
// bits), status B, the current and last segment, the route target's segment, the position
// point of the current segment and the route target, the positions now, at the previous report
// and at the start (signed 32-bit little-endian). `v` nullptr: a vehicle the device does not
// know (only the device and vehicle numbers).
Bytes VehicleStateBytes(uint8_t device, uint16_t number, const SimVehicle* v, unsigned positionBits,
                        const SimLayout& layout);

}  // namespace trovana::sim
