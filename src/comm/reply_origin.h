#pragma once
// Who a datagram answers, when several requests are in flight through one socket: its sender,
// and the device byte and function the frame carries.

#include <cstdint>
#include <optional>

#include "comm/udp_socket.h"

namespace trovana {

struct ReplyOrigin {
    uint32_t address = 0;
    uint8_t device = 0;
    uint8_t function = 0;
};

// nullopt for a datagram too short to name them, or from another port than the devices' while
// the socket checks the source port.
inline std::optional<ReplyOrigin> OriginOf(const CUDPSocket& socket, const CUDPSocket::Incoming& in,
                                           uint16_t port) {
    if (in.size < 4) return std::nullopt;
    if (socket.CheckSourcePort() && in.port != port) return std::nullopt;
    return ReplyOrigin{in.address, in.bytes[1], in.bytes[3]};
}

}  // namespace trovana
