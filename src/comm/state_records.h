#pragma once
// The state records the communication thread hands to the online views, as typed copies: the
// bytes of the reply and the registration of the view (or the simulated vehicle's entry) they
// are for.

#include <array>
#include <cstdint>
#include <optional>

#include "comm/telegram.h"
#include "comm/ui_port.h"

namespace trovana {

template <size_t N, int Kind>
struct StateRecord {
    static constexpr size_t kBytes = N;
    // The registration the view gave when it switched itself on.
    int64_t window = 0;
    std::array<uint8_t, N> bytes{};
};

using VehicleStateRecord = StateRecord<kVehicleStateBytes, 0>;
using ModuleStateRecord = StateRecord<kModuleStateBytes, 1>;
using IkbStateRecord = StateRecord<kIkbStateBytes, 2>;

// The state answering a simulated vehicle, for the view of its entry.
struct SimulatedVehicleRecord {
    int64_t entry = 0;
    std::array<uint8_t, kVehicleStateBytes> bytes{};
};

// A record message of the thread as its type; nullopt for another message or a record of the
// wrong size.
template <typename Record>
std::optional<Record> RecordFromMessage(const UiMessage& m) {
    if (m.record.size() != Record::kBytes) return std::nullopt;
    Record r;
    r.window = m.second;
    std::copy(m.record.begin(), m.record.end(), r.bytes.begin());
    return r;
}

}  // namespace trovana
