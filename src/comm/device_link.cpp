#include "comm/device_link.h"

#include <thread>

namespace trovana {

std::chrono::milliseconds PauseAfter(const LinkTiming& timing, LinkOutcome outcome) {
    switch (outcome) {
        case LinkOutcome::NotSent:
            return timing.noAddressPause + timing.requestPause;
        case LinkOutcome::NoReply:
            return timing.requestPause;
        case LinkOutcome::Replied:
            return timing.afterReplyPause + timing.requestPause;
    }
    return timing.requestPause;
}

void CountRequest(uint8_t& connectionCounter, std::atomic<uint8_t>& linkCounter) {
    if (connectionCounter > 0) --connectionCounter;
    const uint8_t link = linkCounter.load();
    if (link > 0) linkCounter = static_cast<uint8_t>(link - 1);
}

void CountReply(std::atomic<uint8_t>& linkCounter) {
    linkCounter = kLinkBudget;
}

bool FlipConnection(uint8_t connectionCounter, std::atomic<ConnectionStatus>& status) {
    const ConnectionStatus now = status.load();
    if (connectionCounter != 0 && now == ConnectionStatus::Offline) {
        status = ConnectionStatus::Online;
        return true;
    }
    if (connectionCounter == 0 && now == ConnectionStatus::Online) {
        status = ConnectionStatus::Offline;
        return true;
    }
    return false;
}

LinkOutcome DeviceLink::Exchange(unsigned device, CTelegram& telegram, uint8_t& connectionCounter,
                                 const std::function<bool()>& onReply) {
    const uint32_t address = io_.AddressOf(device);
    if (address == 0 || !io_.Send(address, telegram)) {
        io_.Pause(PauseAfter(timing_, LinkOutcome::NotSent));
        return LinkOutcome::NotSent;
    }
    io_.Counted();
    CountRequest(connectionCounter, linkCounter_);
    if (!io_.Receive(telegram, timing_.replyWait)) {
        io_.Pause(PauseAfter(timing_, LinkOutcome::NoReply));
        return LinkOutcome::NoReply;
    }
    CountReply(linkCounter_);
    // A connection that ends while the reply is handled skips the pause after the reply.
    io_.Pause(onReply() ? PauseAfter(timing_, LinkOutcome::Replied) : timing_.requestPause);
    return LinkOutcome::Replied;
}

void DeviceLink::UpdateStatus(uint8_t connectionCounter, std::atomic<ConnectionStatus>& status) {
    if (FlipConnection(connectionCounter, status)) io_.Pause(timing_.statusPause);
}

void DatagramLink::ReceiveUntil(Clock::time_point deadline, Incoming& in, const Route& route) {
    switch (ReceiveAny(deadline, in)) {
        case Arrival::Datagram:
            route(in, Now());
            break;
        case Arrival::TimedOut:
            break;
        case Arrival::Failed:
            WaitUntil(deadline);
            break;
    }
}

void DatagramLink::WaitUntil(Clock::time_point deadline) {
    std::this_thread::sleep_until(deadline);
}

}  // namespace trovana
