#pragma once
// The link to one device, as every exchange over UDP keeps it: the request goes to the device's
// address, the reply is waited for, the connection counter and the IKB link counter count the
// requests down and a reply fills them again, the connection status flips between ONLINE and
// OFFLINE with its pause, and the pauses after each request pace the device. The connection's
// loop, the side read and the parallel work follow these rules; the first two through the
// blocking exchange here (over a LinkIo), the parallel work by the same pauses on its own
// schedule (over a DatagramLink).

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>

#include "comm/shared_state.h"
#include "comm/telegram.h"

namespace trovana {

// What the connection counter and the IKB link counter are filled with on a reply; each
// request counts them down by one.
inline constexpr uint8_t kLinkBudget = 5;

// The pacing of one device.
struct LinkTiming {
    std::chrono::milliseconds replyWait{250};
    // After every request, answered or not.
    std::chrono::milliseconds requestPause{50};
    // After a reply, before the request pause.
    std::chrono::milliseconds afterReplyPause{2};
    // After a request that could not be sent (no address, or the send failed).
    std::chrono::milliseconds noAddressPause{250};
    // After a change of the connection status.
    std::chrono::milliseconds statusPause{100};
};

enum class LinkOutcome : uint8_t { NotSent, NoReply, Replied };

// The pause after an exchange before the device's next request.
std::chrono::milliseconds PauseAfter(const LinkTiming& timing, LinkOutcome outcome);

// A request went out: both counters count down.
void CountRequest(uint8_t& connectionCounter, std::atomic<uint8_t>& linkCounter);
// A reply came: the IKB link is alive. (The connection counter is the evaluation's.)
void CountReply(std::atomic<uint8_t>& linkCounter);

// Flips ONLINE/OFFLINE when the connection counter says so; true when it changed (the status
// pause follows).
bool FlipConnection(uint8_t connectionCounter, std::atomic<ConnectionStatus>& status);

// What the blocking exchange needs of the transport and of time.
class LinkIo {
  public:
    virtual ~LinkIo() = default;
    // The device's UDP address; 0: none.
    virtual uint32_t AddressOf(unsigned device) = 0;
    virtual bool Send(uint32_t address, const CTelegram& telegram) = 0;
    // The reply to the last send, into the telegram.
    virtual bool Receive(CTelegram& telegram, std::chrono::milliseconds wait) = 0;
    // Waits, cut short by the connection's stop.
    virtual void Pause(std::chrono::milliseconds time) = 0;
    // Told of every request sent.
    virtual void Counted() {}
};

// Several requests in flight at once over one transport, on the transport's clock: the parallel
// work tells the replies apart by their sender.
class DatagramLink {
  public:
    using Clock = std::chrono::steady_clock;
    struct Incoming {
        std::array<uint8_t, kTelegramBytes> bytes{};
        size_t size = 0;
        bool truncated = false;
        uint32_t address = 0;
        uint16_t port = 0;
    };
    enum class Arrival : uint8_t { Datagram, TimedOut, Failed };
    using Route = std::function<void(const Incoming&, Clock::time_point)>;

    virtual ~DatagramLink() = default;
    // The device address and the frame without end byte, to (address, port); false for a port
    // outside 1..65535 or a send that failed.
    virtual bool SendDatagram(uint32_t address, uint32_t port, const CTelegram& telegram) = 0;
    // One datagram from anywhere, waited for until `deadline` at the latest.
    virtual Arrival ReceiveAny(Clock::time_point deadline, Incoming& out) = 0;
    // false: a reply may come from any port of the address the request went to.
    virtual bool CheckSourcePort() const = 0;
    virtual Clock::time_point Now() const = 0;

    // Waits for one datagram until `deadline` and hands it to `route` with the time it came;
    // without a transport to receive from, waits out the time (every send fails then, and the
    // caller's devices keep their own pauses).
    void ReceiveUntil(Clock::time_point deadline, Incoming& in, const Route& route);

  protected:
    // Waits until `deadline` on the link's clock.
    virtual void WaitUntil(Clock::time_point deadline);
};

// One request at a time to one device, paced as the connection's loop paces it.
class DeviceLink {
  public:
    DeviceLink(LinkIo& io, const LinkTiming& timing, std::atomic<uint8_t>& linkCounter)
        : io_(io), timing_(timing), linkCounter_(linkCounter) {}

    // Sends the request in the telegram to `device` and waits for its reply; `onReply` handles
    // a reply (false: the connection ends, no further pause). The device's pauses follow.
    LinkOutcome Exchange(unsigned device, CTelegram& telegram, uint8_t& connectionCounter,
                         const std::function<bool()>& onReply);
    // Flips the connection status when the counter says so, with its pause.
    void UpdateStatus(uint8_t connectionCounter, std::atomic<ConnectionStatus>& status);

    const LinkTiming& Timing() const { return timing_; }

  private:
    LinkIo& io_;
    const LinkTiming& timing_;
    std::atomic<uint8_t>& linkCounter_;
};

}  // namespace trovana
