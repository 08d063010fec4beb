#pragma once
// What the communication thread keeps between requests and the reply evaluation changes: the
// poll records, the connection counter, the result flags, the last extended request and the
// state buffers of the online views.

#include <array>
#include <cstdint>

#include "comm/online_views.h"
#include "comm/telegram.h"
#include "model/catalogue.h"

namespace trovana {

struct PollRecord {
    uint8_t budget = 0;
    uint8_t listNumber = 0;         // checksum list number last reported
    uint8_t deviceVehicleType = 0;  // the device's current vehicle type as last reported
    uint8_t requestedVehicleType = 0;
    uint32_t vehicleTypeListFlags = 0;  // bit t - 1: the list of table t (29..32) is current
    uint8_t blockReceived = 0;

    bool VehicleTypeListCurrent(unsigned table) const;
    void SetVehicleTypeListCurrent(unsigned table, bool current);
};

struct CommState {
    std::array<PollRecord, kMaxDevices + 1> poll{};
    uint8_t connectionCounter = 0;
    // Result flags, consumed by the synchronisation report.
    bool plainTableReceived = false;
    bool paramTableReceived = false;
    // A layout block was read (its rows reach the layout view with the next rebuild).
    bool layoutTableReceived = false;
    bool tableWritten = false;
    // First two data bytes of the last extended request (the reply must echo them).
    uint8_t subCommand = 0;
    uint8_t subParameter = 0;
    std::array<uint8_t, kVehicleStateBytes> vehicleState{};
    std::array<uint8_t, kModuleStateBytes> moduleState{};
    std::array<uint8_t, kIkbStateBytes> ikbState{};
    // The user interface routes a posted state record to the view registered for its window.
    OnlineViews views;

    void ClearPollRecords() { poll.fill(PollRecord{}); }
};

// Builds an extended request [sub-command, sub-parameter, further bytes] and keeps the first
// two bytes for the echo check of its reply. false for fewer than 2 or more than 244 bytes.
bool BuildExtendedRequest(CTelegram& telegram, CommState& state, uint8_t address,
                          std::span<const uint8_t> data);

}  // namespace trovana
