#pragma once
// The steps of the request builder: one visit of a device walks them in this order, each step
// building at most one request. The values are those the step machine has always counted with.

#include <cstdint>

#include "model/catalogue.h"

namespace trovana {

enum class CommStep : uint8_t {
    ChooseDevice = 0,
    Poll = 1,  // select the checksum block
    // Read the block, then for each vehicle-type table select its list and read it.
    ReadBlock = 2,
    SelectList29 = 3,
    ReadList29 = 4,
    SelectList30 = 5,
    ReadList30 = 6,
    SelectList31 = 7,
    ReadList31 = 8,
    SelectList32 = 9,
    ReadList32 = 10,
    Check = 11,  // the synchronisation test, once every list is current
    Jobs = 12,   // uploads and downloads, one table per call
    Vehicle = 13,
    Module = 14,
    Ikb = 15,
    Log = 16,
    Commands = 17,
    CommandSent = 18,  // a vehicle command went out; the next call starts a new visit
    Idle = 99,         // the visit is over; the next call starts a new visit
};

constexpr CommStep StepAfter(CommStep step, unsigned count = 1) {
    return static_cast<CommStep>(static_cast<unsigned>(step) + count);
}

// The vehicle-type table whose checksum list a select or read step of the lists asks for.
constexpr unsigned ListTableOf(CommStep step) {
    return kFirstVehicleTypeTable +
           (static_cast<unsigned>(step) - static_cast<unsigned>(CommStep::SelectList29)) / 2u;
}

}  // namespace trovana
