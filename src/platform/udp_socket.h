#pragma once
// IPv4 datagram sockets. Addresses are the project's form: a.b.c.d with a in the lowest byte.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace trovana::platform {

class DatagramSocket {
  public:
    enum class Wait : uint8_t { Readable, TimedOut, Failed };
    enum class Status : uint8_t { Datagram, NoData, Failed };
    struct Received {
        Status status = Status::Failed;
        size_t size = 0;         // bytes placed in the buffer
        bool truncated = false;  // the datagram was longer than the buffer
        uint32_t fromAddress = 0;
        uint16_t fromPort = 0;
    };

    virtual ~DatagramSocket() = default;
    // true when the whole datagram was handed to the network.
    virtual bool SendTo(uint32_t address, uint16_t port, std::span<const uint8_t> bytes) = 0;
    virtual Wait WaitReadable(std::chrono::steady_clock::time_point deadline) = 0;
    // One datagram, without waiting.
    virtual Received ReceiveFrom(std::span<uint8_t> buffer) = 0;
    // The clock the deadlines are measured on.
    virtual std::chrono::steady_clock::time_point Now() const {
        return std::chrono::steady_clock::now();
    }
};

struct UdpOpenResult {
    std::unique_ptr<DatagramSocket> socket;  // null on failure; nothing stays open then
    std::string message;
    // socket() itself failed: the system gives this program no UDP socket at all.
    bool noSocket = false;
    uint32_t boundAddress = 0;
    uint16_t boundPort = 0;
};

// A socket bound at (address, port); address 0 = any, port 0 = any free port. `reuseAddress`
// lets several specific addresses share one port with a socket bound to any address.
UdpOpenResult OpenUdpSocket(uint32_t address, uint16_t port, bool reuseAddress = false);

// The local address the system sends from to reach `address` (none when it has no route).
std::optional<uint32_t> LocalAddressTowards(uint32_t address, uint16_t port);

// "a.b.c.d" in the project's form; nullopt for anything else.
std::optional<uint32_t> ParseIpv4(const std::string& text);

}  // namespace trovana::platform
