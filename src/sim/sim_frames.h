#pragma once
// The device side of the frames: requests in, replies out, on the bus and in datagrams.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace trovana::sim {

using Bytes = std::vector<uint8_t>;

struct Request {
    uint8_t address = 0;
    uint8_t function = 0;
    Bytes data;
};

struct Reply {
    uint8_t address = 0;
    uint8_t function = 0;
    Bytes data;
};

// Ways a reply can be spoilt on purpose.
enum class BadReply : uint8_t {
    None,
    Checksum,  // wrong checksum byte
    Length,    // length byte beyond what is sent (255 on the bus)
    Short,     // cut off in the middle
    Noise,     // noise bytes (no 0x90 among them) before the frame
    Address,   // answers as device 76
    Code,      // a function code nobody asked for
    Foreign,   // over UDP: sent from another address
};

// A request datagram: address, 0x90, L, code, data, checksum (no end byte). nullopt when it is
// malformed or its checksum is wrong.
std::optional<Request> ParseUdpRequest(std::span<const uint8_t> datagram);

// Finds requests in the byte stream of the bus: address byte, 0x90, L, code, data, checksum,
// 0xFF. Bytes that start no valid request are skipped one at a time.
class BusRequestParser {
  public:
    void Feed(std::span<const uint8_t> bytes);
    std::optional<Request> Next();
    // Drops an incomplete request (the line fell quiet in the middle of it).
    void Reset() { buffer_.clear(); }
    bool Pending() const { return !buffer_.empty(); }

  private:
    Bytes buffer_;
};

// The reply as the device sends it: on the bus 0x90, address, L, code, data, checksum, 0xFF; in
// a datagram the same without the end byte.
Bytes EncodeReply(const Reply& reply, bool bus, BadReply bad = BadReply::None);

}  // namespace trovana::sim
