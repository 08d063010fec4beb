#include "platform/udp_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/unique_fd.h"

namespace trovana::platform {

namespace {

// The project keeps a.b.c.d as a | b << 8 | c << 16 | d << 24, computed, not copied.
in_addr ToInAddr(uint32_t address) {
    const uint32_t host = (address & 0xFFu) << 24 | ((address >> 8) & 0xFFu) << 16 |
                          ((address >> 16) & 0xFFu) << 8 | ((address >> 24) & 0xFFu);
    in_addr a{};
    a.s_addr = htonl(host);
    return a;
}

uint32_t FromInAddr(in_addr a) {
    const uint32_t host = ntohl(a.s_addr);
    return (host >> 24) | ((host >> 16) & 0xFFu) << 8 | ((host >> 8) & 0xFFu) << 16 |
           (host & 0xFFu) << 24;
}

sockaddr_in SocketAddress(uint32_t address, uint16_t port) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    sa.sin_addr = ToInAddr(address);
    return sa;
}

class PosixDatagramSocket final : public DatagramSocket {
  public:
    explicit PosixDatagramSocket(UniqueFd fd) : fd_(std::move(fd)) {}

    bool SendTo(uint32_t address, uint16_t port, std::span<const uint8_t> bytes) override {
        const sockaddr_in to = SocketAddress(address, port);
        ssize_t n;
        // A signal that interrupts the call is no failure, so the send is repeated. A full send
        // queue is not waited for: the call fails at once and the result is false.
        do {
            n = ::sendto(fd_.Get(), bytes.data(), bytes.size(), MSG_DONTWAIT,
                         reinterpret_cast<const sockaddr*>(&to), sizeof to);
        } while (n < 0 && errno == EINTR);
        return n == static_cast<ssize_t>(bytes.size());
    }

    // The remaining time is worked out anew on each pass, so signals and queued errors cannot
    // stretch the wait beyond the deadline. A deadline already past gives TimedOut without a poll,
    // even if a datagram is waiting.
    Wait WaitReadable(std::chrono::steady_clock::time_point deadline) override {
        for (;;) {
            const auto now = std::chrono::steady_clock::now();
            if (now >= deadline) return Wait::TimedOut;
            const auto ns =
                std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - now).count();
            // ppoll rejects a nanosecond part of 1000000000 or more, hence the split: 1500000000
            // ns becomes 1 s and 500000000 ns.
            const timespec ts{static_cast<time_t>(ns / 1000000000),
                              static_cast<long>(ns % 1000000000)};
            pollfd p{fd_.Get(), POLLIN, 0};
            const int r = ppoll(&p, 1, &ts, nullptr);
            if (r < 0 && errno == EINTR) continue;
            if (r < 0) return Wait::Failed;
            if (r == 0) continue;
            // Tested before POLLERR, so a datagram that waits beside a queued error is still
            // reported.
            if (p.revents & POLLIN) return Wait::Readable;
            // An error queued by an earlier send (port unreachable) is read and forgotten.
            if (p.revents & POLLERR) {
                int err = 0;
                socklen_t len = sizeof err;
                // Reading SO_ERROR also clears it. Left in place, it would wake ppoll again at
                // once and the loop would spin until the deadline.
                getsockopt(fd_.Get(), SOL_SOCKET, SO_ERROR, &err, &len);
                continue;
            }
            return Wait::Failed;
        }
    }

    Received ReceiveFrom(std::span<uint8_t> buffer) override {
        Received r;
        sockaddr_in from{};
        socklen_t len = sizeof from;
        ssize_t n;
        do {
            // MSG_TRUNC makes the call return the datagram's real length instead of the copied
            // one: 300 bytes into a buffer of 256 give n = 300, so truncated is set and size is
            // 256.
            n = ::recvfrom(fd_.Get(), buffer.data(), buffer.size(), MSG_DONTWAIT | MSG_TRUNC,
                           reinterpret_cast<sockaddr*>(&from), &len);
        } while (n < 0 && errno == EINTR);
        if (n < 0) {
            // ECONNREFUSED belongs to an earlier send, not to this receive, so it counts as
            // nothing received rather than as a broken socket.
            r.status = (errno == EAGAIN || errno == ECONNREFUSED) ? Status::NoData : Status::Failed;
            return r;
        }
        r.status = Status::Datagram;
        r.truncated = static_cast<size_t>(n) > buffer.size();
        r.size = r.truncated ? buffer.size() : static_cast<size_t>(n);
        r.fromAddress = FromInAddr(from.sin_addr);
        r.fromPort = ntohs(from.sin_port);
        return r;
    }

  private:
    UniqueFd fd_;
};

std::string AddressText(uint32_t address, uint16_t port) {
    return std::to_string(address & 0xFF) + "." + std::to_string((address >> 8) & 0xFF) + "." +
           std::to_string((address >> 16) & 0xFF) + "." + std::to_string(address >> 24) + ":" +
           std::to_string(port);
}

}  // namespace

UdpOpenResult OpenUdpSocket(uint32_t address, uint16_t port, bool reuseAddress) {
    UdpOpenResult result;
    UniqueFd fd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd.Valid()) {
        result.message = std::string("Cannot create a UDP socket: ") + std::strerror(errno);
        result.noSocket = true;
        return result;
    }
    if (reuseAddress) {
        const int on = 1;
        setsockopt(fd.Get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    }
    const sockaddr_in sa = SocketAddress(address, port);
    if (::bind(fd.Get(), reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0) {
        result.message =
            "Cannot bind UDP " + AddressText(address, port) + ": " + std::strerror(errno);
        return result;  // the descriptor closes with fd
    }
    sockaddr_in bound{};
    socklen_t len = sizeof bound;
    getsockname(fd.Get(), reinterpret_cast<sockaddr*>(&bound), &len);
    result.boundAddress = FromInAddr(bound.sin_addr);
    result.boundPort = ntohs(bound.sin_port);
    result.socket = std::make_unique<PosixDatagramSocket>(std::move(fd));
    return result;
}

std::optional<uint32_t> LocalAddressTowards(uint32_t address, uint16_t port) {
    if (address == 0) return std::nullopt;
    UniqueFd fd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (!fd.Valid()) return std::nullopt;
    // Connecting a datagram socket sends nothing; it only chooses the route.
    const sockaddr_in to = SocketAddress(address, port == 0 ? 9 : port);
    if (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
        return std::nullopt;
    }
    sockaddr_in local{};
    socklen_t len = sizeof local;
    if (getsockname(fd.Get(), reinterpret_cast<sockaddr*>(&local), &len) != 0) return std::nullopt;
    const uint32_t a = FromInAddr(local.sin_addr);
    if (a == 0) return std::nullopt;
    return a;
}

std::optional<uint32_t> ParseIpv4(const std::string& text) {
    in_addr a{};
    // inet_pton takes the full four-part decimal form, so a short form such as "10.1" is refused.
    if (inet_pton(AF_INET, text.c_str(), &a) != 1) return std::nullopt;
    return FromInAddr(a);
}

}  // namespace trovana::platform
