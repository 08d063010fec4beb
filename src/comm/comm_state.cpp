/*
 * Keeps per-table flags in a poll record and remembers the last extended request built.
 */
#include "comm/comm_state.h"

namespace trovana {

namespace {
// Table 29 gives 1 << 28. Numbers outside 1 to 32 give 0, so queries read false and setting
// changes nothing.
uint32_t ListBit(unsigned table) {
    return table >= 1 && table <= 32 ? 1u << (table - 1) : 0u;
}
}  // namespace

bool PollRecord::VehicleTypeListCurrent(unsigned table) const {
    return (vehicleTypeListFlags & ListBit(table)) != 0;
}

void PollRecord::SetVehicleTypeListCurrent(unsigned table, bool current) {
    if (current) {
        vehicleTypeListFlags |= ListBit(table);
    } else {
        vehicleTypeListFlags &= ~ListBit(table);
    }
}

bool BuildExtendedRequest(CTelegram& telegram, CommState& state, uint8_t address,
                          std::span<const uint8_t> data) {
    if (data.size() < 2) return false;
    if (!BuildRequest(telegram, address, kFnExtended, data)) return false;
    // Stored only after a successful build; a refused request keeps the earlier pair.
    state.subCommand = data[0];
    state.subParameter = data[1];
    return true;
}

}  // namespace trovana
