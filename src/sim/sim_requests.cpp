/*
 * Sorts requests into kinds and converts kinds to and from their names. KindOf decides by the
 * function byte and, for function 0xFF, by the first data byte. KindName indexes the name table
 * with the enum value and KindNamed turns a found index back into the enum, so both rely on the
 * table's order.
 */
#include "sim/sim_requests.h"

namespace trovana::sim {

namespace {

// Must stay in the order of RequestKind. A name left out would shift those after it and leave a
// null pointer at the end, which KindNamed cannot compare with.
constexpr const char* kNames[kRequestKinds] = {
    "write-param", "select-list", "write-table", "login-hard", "login-soft", "logout-soft",
    "logout-hard", "read-param",  "read-list",   "read-table", "module",     "ikb",
    "vehicle",     "log",         "log-param",   "simulated",  "other",
};

}  // namespace

RequestKind KindOf(const Request& r) {
    const uint8_t fn = r.function;
    if (fn == 0x00) return RequestKind::WriteParameters;
    if (fn == 0x0E) return RequestKind::SelectList;
    if (fn >= 0x10 && fn <= 0x2F) return RequestKind::WriteTable;
    if (fn == 0x4B) return RequestKind::LoginHard;
    if (fn == 0x4C) return RequestKind::LoginSoft;
    if (fn == 0x4D) return RequestKind::LogoutSoft;
    if (fn == 0x4E) return RequestKind::LogoutHard;
    if (fn == 0x80) return RequestKind::ReadParameters;
    if (fn == 0x8E) return RequestKind::ReadList;
    if (fn >= 0x90 && fn <= 0xAF) return RequestKind::ReadTable;
    // The empty check has to precede the switch, which reads data[0].
    if (fn != 0xFF || r.data.empty()) return RequestKind::Other;
    switch (r.data[0]) {
        case 0x81:
            return RequestKind::ModuleState;
        case 0x82:
            return RequestKind::IkbState;
        case 0x83:
            return RequestKind::VehicleState;
        case 0x84:
            return RequestKind::LogRecords;
        case 0x85:
            return RequestKind::LogParameters;
        case 0x8F:
            return RequestKind::SimulatedVehicle;
        default:
            return RequestKind::Other;
    }
}

const char* KindName(RequestKind kind) {
    return kNames[static_cast<size_t>(kind)];
}

std::optional<RequestKind> KindNamed(const std::string& name) {
    for (size_t i = 0; i < kRequestKinds; ++i) {
        if (name == kNames[i]) return static_cast<RequestKind>(i);
    }
    return std::nullopt;
}

}  // namespace trovana::sim
