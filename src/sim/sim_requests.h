#pragma once
// The kinds of request a simulated device tells apart when it counts what it was asked.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "sim/sim_frames.h"

namespace trovana::sim {

enum class RequestKind : uint8_t {
    WriteParameters,   // 0x00
    SelectList,        // 0x0E
    WriteTable,        // 0x10..0x2F
    LoginHard,         // 0x4B
    LoginSoft,         // 0x4C
    LogoutSoft,        // 0x4D
    LogoutHard,        // 0x4E
    ReadParameters,    // 0x80
    ReadList,          // 0x8E
    ReadTable,         // 0x90..0xAF
    ModuleState,       // 0xFF 0x81
    IkbState,          // 0xFF 0x82
    VehicleState,      // 0xFF 0x83
    LogRecords,        // 0xFF 0x84
    LogParameters,     // 0xFF 0x85
    SimulatedVehicle,  // 0xFF 0x8F
    Other,
};
inline constexpr size_t kRequestKinds = static_cast<size_t>(RequestKind::Other) + 1;

RequestKind KindOf(const Request& request);
// "write-param", "select-list", ..., "vehicle", "module", "ikb", "log", "log-param",
// "simulated", "other".
const char* KindName(RequestKind kind);
std::optional<RequestKind> KindNamed(const std::string& name);

using RequestCounts = std::array<uint32_t, kRequestKinds>;

}  // namespace trovana::sim
