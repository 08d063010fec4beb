#include "comm/udp_socket.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

namespace trovana {

namespace {
// Every datagram costs one wait; a peer that floods us still cannot keep us longer than the
// deadline, and this bounds the loop where the clock does not move (scripted sockets).
constexpr int kMaxDatagramsPerReply = 1000;

// Addresses hold their first octet in the lowest byte, so this covers all of 127.x.x.x.
bool IsLoopback(uint32_t address) {
    return (address & 0xFF) == 127;
}

bool Holds(std::span<const uint32_t> addresses, uint32_t address) {
    return std::find(addresses.begin(), addresses.end(), address) != addresses.end();
}

// The highest address of 127.0.0.0/24 that no device has (replies come back to it).
uint32_t FreeLoopbackAddress(std::span<const uint32_t> deviceAddresses) {
    for (unsigned d = 254; d >= 2; --d) {
        const uint32_t a = IpFromOctets(127, 0, 0, static_cast<uint8_t>(d));
        if (!Holds(deviceAddresses, a)) return a;
    }
    return 0;
}

std::string PortRangeError(uint32_t port) {
    return "UDP port " + std::to_string(port) + " is outside 1..65535";
}
}  // namespace

CUDPSocket::CUDPSocket() = default;
CUDPSocket::~CUDPSocket() = default;

int CUDPSocket::Open(uint32_t port, const std::string& bindAddress, uint32_t firstDevice,
                     std::span<const uint32_t> deviceAddresses) {
    Close();
    openError_.clear();
    noSocket_ = false;
    if (port > UINT16_MAX) {
        openError_ = PortRangeError(port);
        return 0;
    }
    const auto wirePort = static_cast<uint16_t>(port);
    uint32_t local = 0;
    if (!bindAddress.empty()) {
        const auto parsed = platform::ParseIpv4(bindAddress);
        if (!parsed) {
            openError_ = "UdpBindAddress \"" + bindAddress + "\" is no IPv4 address";
            return 0;
        }
        local = *parsed;
    } else if (const auto towards = platform::LocalAddressTowards(firstDevice, wirePort)) {
        local = IsLoopback(*towards) && Holds(deviceAddresses, *towards)
                    ? FreeLoopbackAddress(deviceAddresses)
                    : *towards;
    }
    platform::UdpOpenResult r = platform::OpenUdpSocket(local, wirePort);
    if (!r.socket) {
        openError_ = r.message;
        noSocket_ = r.noSocket;
        return 0;
    }
    socket_ = std::move(r.socket);
    boundAddress_ = r.boundAddress;
    boundPort_ = r.boundPort;
    return 1;
}

void CUDPSocket::Attach(std::unique_ptr<platform::DatagramSocket> socket) {
    socket_ = std::move(socket);
}

void CUDPSocket::Close() {
    socket_.reset();
    // Without a peer, ReceiveReply returns at once until a new send succeeds.
    peer_ = 0;
}

bool CUDPSocket::SendDatagram(uint32_t address, uint32_t port, const CTelegram& telegram) {
    if (!socket_ || address == 0 || port == 0 || port > UINT16_MAX) return false;
    std::array<uint8_t, kTelegramBytes> datagram{};
    const size_t size = UdpRequestDatagram(telegram, datagram);
    if (size == 0) return false;
    // Taken from the socket's own clock, so that a scripted socket can control the timeout, and
    // before the send, so that the time spent sending counts too.
    sentAt_ = socket_->Now();
    const auto wirePort = static_cast<uint16_t>(port);
    if (!socket_->SendTo(address, wirePort, {datagram.data(), size})) {
        // After a failed send no reply can be expected, so the earlier peer must not be waited
        // for.
        peer_ = 0;
        return false;
    }
    peer_ = address;
    peerPort_ = wirePort;
    asked_ = telegram.address;
    return true;
}

bool CUDPSocket::ReceiveReply(CTelegram& telegram, int timeoutMs) {
    if (!socket_ || peer_ == 0) return false;
    // Fixed once for the whole loop: with a timeout of 100 ms and 30 ms already gone since the
    // send, 70 ms remain, and dropped datagrams do not extend them.
    const auto deadline = sentAt_ + std::chrono::milliseconds(timeoutMs);
    std::array<uint8_t, kTelegramBytes> buffer{};
    bool told = false;
    for (int i = 0; i < kMaxDatagramsPerReply; ++i) {
        if (socket_->WaitReadable(deadline) != platform::DatagramSocket::Wait::Readable) {
            return false;
        }
        const auto r = socket_->ReceiveFrom(buffer);
        using Status = platform::DatagramSocket::Status;
        if (r.status == Status::Failed) return false;
        if (r.status == Status::NoData) continue;  // wait again, for the time that remains
        if (r.fromAddress != peer_) continue;
        if (checkSourcePort_ && r.fromPort != peerPort_) continue;
        // A module whose bus carries several devices may still deliver an earlier device's
        // reply; it must not be taken for the device asked now. An address above 75 names no
        // device: the evaluation drops it.
        const uint8_t named = buffer[1];
        // If device 12 was asked, a reply naming 7 is dropped, while one naming 200 goes on to the
        // parser. A request to address 0 accepts any name. Datagrams under 4 bytes skip this test
        // and are rejected by the parser.
        if (r.size >= 4 && asked_ != 0 && named != asked_ && named <= kMaxReplyAddress) {
            if (!told && console_) {
                console_->AppendConsoleText("Reply from Slave:" + std::to_string(named) +
                                                " to a request to Slave:" + std::to_string(asked_) +
                                                " dropped",
                                            kColourCurrent, true);
            }
            told = true;
            continue;
        }
        // A malformed datagram does not end the wait; the loop goes on to the next one.
        if (ParseUdpReply(telegram, {buffer.data(), r.size}, r.truncated)) return true;
    }
    return false;
}

// --- Several requests in flight (the parallel synchronisation).
CUDPSocket::Arrival CUDPSocket::ReceiveAny(std::chrono::steady_clock::time_point deadline,
                                           Incoming& out) {
    // Neither the peer, the source port nor the content is checked here. The caller has to compare
    // the sender and parse the bytes itself, and should use `out` only when Datagram is returned.
    if (!socket_) return Arrival::Failed;
    using Wait = platform::DatagramSocket::Wait;
    using Status = platform::DatagramSocket::Status;
    for (int i = 0; i < kMaxDatagramsPerReply; ++i) {
        const Wait w = socket_->WaitReadable(deadline);
        if (w == Wait::TimedOut) return Arrival::TimedOut;
        if (w == Wait::Failed) return Arrival::Failed;
        const auto r = socket_->ReceiveFrom(out.bytes);
        if (r.status == Status::Failed) return Arrival::Failed;
        if (r.status == Status::NoData) continue;
        out.size = r.size;
        out.truncated = r.truncated;
        out.address = r.fromAddress;
        out.port = r.fromPort;
        return Arrival::Datagram;
    }
    // Running out of rounds is reported like an expired deadline.
    return Arrival::TimedOut;
}

// Deadlines for ReceiveAny should be built from this clock, since the socket may not follow the
// steady clock.
std::chrono::steady_clock::time_point CUDPSocket::Now() const {
    return socket_ ? socket_->Now() : std::chrono::steady_clock::now();
}
// --- end of the parallel part.

std::optional<uint16_t> ProjectUdpPort(uint32_t port, std::string& error) {
    if (port == 0 || port > UINT16_MAX) {
        error = PortRangeError(port) + " (IpConfig.tab)";
        return std::nullopt;
    }
    return static_cast<uint16_t>(port);
}

uint32_t FirstDeviceAddress(const CIkbAddrList& list) {
    // A missing snapshot counts as an empty list, and entries with address 0 are passed over as
    // having no address.
    const auto entries = list.Snapshot();
    if (!entries) return 0;
    for (const auto& e : *entries) {
        if (e.address != 0) return e.address;
    }
    return 0;
}

std::vector<uint32_t> DeviceAddresses(const CIkbAddrList& list) {
    std::vector<uint32_t> out;
    const auto entries = list.Snapshot();
    if (!entries) return out;
    for (const auto& e : *entries) {
        if (e.address != 0) out.push_back(e.address);
    }
    return out;
}

}  // namespace trovana
