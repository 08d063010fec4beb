#pragma once
// The link to one device, as every exchange over UDP keeps it: the request goes to the device's
// address, the reply is waited for, the connection counter and the IKB link counter count the
// requests down and a reply fills them again, the connection status flips between ONLINE and
// OFFLINE with its pause, and the pauses after each request pace the device. The connection's
// loop, the side read and the parallel work follow these rules; the first two through the
// blocking exchange here, the parallel work by the same pauses on its own schedule.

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
