#include "comm/plant_backup.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "comm/comm_session.h"
#include "comm/reply_origin.h"
#include "comm/telegram.h"

namespace trovana {

namespace {

using Clock = std::chrono::steady_clock;

// The longest the engine waits without asking whether to go on.
constexpr std::chrono::milliseconds kLookPeriod{50};
// How soon the engine looks again at a device whose read is between two requests.
constexpr std::chrono::milliseconds kHandOver{1};

// The replies of one device's side read, kept in the order the tables were asked.
class Collector final : public UiPort {
  public:
    explicit Collector(const SideReadRequest& request) : copy_(request) {}
    void Post(UiMessage message) override { copy_.Take(message); }
    std::vector<SideReadReply> Replies() const {
        std::vector<SideReadReply> out;
        for (uint16_t n : copy_.Request().tables) {
            const SideReadReply* r = copy_.Table(n);
            out.push_back(
                r ? *r : SideReadReply{copy_.Request().id, false, n, SideReadStatus::Stopped, {}});
        }
        return out;
    }

  private:
    SideCopy copy_;
};

// The connection counter of one device: a reply fills it, each missed one counts it down, and
// once it is empty the device has stopped answering.
class CountedLink : public SideReadLink {
  public:
    explicit CountedLink(const std::function<bool()>& goOn) : goOn_(goOn) {}
    bool GoOn() override { return counter_ > 0 && (!goOn_ || goOn_()); }
    bool Answered() const { return counter_ > 0; }

  protected:
    bool Counted(bool replied) {
        if (replied) {
            counter_ = kLinkBudget;
        } else if (counter_ > 0) {
            --counter_;
        }
        return replied;
    }

  private:
    const std::function<bool()>& goOn_;
    uint8_t counter_ = kLinkBudget;
};

BackedUpDevice Result(const SideReadRequest& request, const Collector& collector,
                      const CountedLink& link, size_t requests) {
    BackedUpDevice out;
    out.device = request.device;
    out.tables = collector.Replies();
    out.requests = requests;
    out.answered = link.Answered() && out.ReadCount() > 0;
    return out;
}

// --- UDP: one thread per device runs its side read; the engine on the caller's thread sends
// their requests through the one socket and hands each reply to the device it came from.

struct Lane {
    enum class State : uint8_t { Reading, Asking, Waiting, Answered, Finished };
    const SideReadRequest* request = nullptr;
    CTelegram* telegram = nullptr;
    State state = State::Reading;
    bool replied = false;
    Clock::time_point due{};  // Asking: not before; Waiting: the end of the reply wait
    uint32_t sentTo = 0;
    size_t requests = 0;
    std::condition_variable cv;
};

class Engine {
  public:
    explicit Engine(PlantBackupContext& c) : c_(c) {}
    std::vector<BackedUpDevice> Run(const std::vector<SideReadRequest>& requests);

    // A device's thread: the request in `telegram` sent to the device at its pacing, and its
    // reply received into it. true when one came.
    bool Exchange(Lane& lane, CTelegram& telegram) {
        std::unique_lock lock(mutex_);
        lane.telegram = &telegram;
        lane.state = Lane::State::Asking;
        lane.cv.wait(lock, [&] { return lane.state == Lane::State::Answered; });
        lane.state = Lane::State::Reading;
        return lane.replied;
    }
    void Finished(Lane& lane) {
        std::lock_guard lock(mutex_);
        lane.state = Lane::State::Finished;
    }
    bool GoOn() const { return !stop_.load(); }

  private:
    void Send(Lane& lane, Clock::time_point now);
    void Answer(Lane& lane, bool replied, Clock::time_point now);
    void Route(const CUDPSocket::Incoming& in, Clock::time_point now);
    // Sends what is due, ends the waits that ran out; the time to look again, or nullopt when
    // every device is done.
    std::optional<Clock::time_point> Step(Clock::time_point now);

    PlantBackupContext& c_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<Lane>> lanes_;
    std::atomic<bool> stop_{false};
};

class UdpLink final : public CountedLink {
  public:
    UdpLink(Engine& engine, Lane& lane, CTelegram& telegram, const std::function<bool()>& goOn)
        : CountedLink(goOn), engine_(engine), lane_(lane), telegram_(telegram) {}
    bool ExchangeWith(unsigned) override { return Counted(engine_.Exchange(lane_, telegram_)); }

  private:
    Engine& engine_;
    Lane& lane_;
    CTelegram& telegram_;
};

void Engine::Answer(Lane& lane, bool replied, Clock::time_point now) {
    lane.replied = replied;
    lane.state = Lane::State::Answered;
    lane.due = now + PauseAfter(c_.timing, replied ? LinkOutcome::Replied : LinkOutcome::NoReply);
    lane.cv.notify_one();
}

void Engine::Send(Lane& lane, Clock::time_point now) {
    const uint32_t address = c_.addresses.LookupAddress(static_cast<int32_t>(lane.request->device));
    if (address == 0 || c_.port == 0 || !c_.socket.SendDatagram(address, c_.port, *lane.telegram)) {
        lane.replied = false;
        lane.state = Lane::State::Answered;
        lane.due = now + PauseAfter(c_.timing, LinkOutcome::NotSent);
        lane.cv.notify_one();
        return;
    }
    ++lane.requests;
    if (c_.requests) ++*c_.requests;
    lane.sentTo = address;
    lane.state = Lane::State::Waiting;
    lane.due = now + c_.timing.replyWait;
}

void Engine::Route(const CUDPSocket::Incoming& in, Clock::time_point now) {
    const auto from = OriginOf(c_.socket, in, c_.port);
    if (!from) return;
    std::lock_guard lock(mutex_);
    for (auto& lane : lanes_) {
        if (lane->state != Lane::State::Waiting || lane->sentTo != from->address ||
            lane->request->device != from->device || lane->telegram->function != from->function) {
            continue;
        }
        if (ParseUdpReply(*lane->telegram, {in.bytes.data(), in.size}, in.truncated))
            Answer(*lane, true, now);
        return;
    }
}

std::optional<Clock::time_point> Engine::Step(Clock::time_point now) {
    std::lock_guard lock(mutex_);
    if (!stop_ && c_.goOn && !c_.goOn()) stop_ = true;
    Clock::time_point until = now + kLookPeriod;
    bool any = false;
    for (auto& lane : lanes_) {
        switch (lane->state) {
            case Lane::State::Finished:
                continue;
            case Lane::State::Asking:
                if (stop_) {
                    Answer(*lane, false, now);
                } else if (lane->due <= now) {
                    Send(*lane, now);
                }
                break;
            case Lane::State::Waiting:
                if (stop_ || lane->due <= now) Answer(*lane, false, now);
                break;
            case Lane::State::Reading:
            case Lane::State::Answered:
                break;
        }
        any = true;
        // A device between two requests asks again within moments.
        const bool busy =
            lane->state == Lane::State::Reading || lane->state == Lane::State::Answered;
        until = std::min(until, busy ? std::max(lane->due, now + kHandOver) : lane->due);
    }
    if (!any) return std::nullopt;
    return until;
}

std::vector<BackedUpDevice> Engine::Run(const std::vector<SideReadRequest>& requests) {
    std::vector<BackedUpDevice> out(requests.size());
    for (const SideReadRequest& r : requests) {
        auto lane = std::make_unique<Lane>();
        lane->request = &r;
        lane->due = c_.socket.Now();
        lanes_.push_back(std::move(lane));
    }
    const std::function<bool()> goOn = [this] { return GoOn(); };
    std::vector<std::jthread> threads;
    threads.reserve(requests.size());
    for (size_t i = 0; i < requests.size(); ++i) {
        threads.emplace_back([this, i, &goOn, &out] {
            Lane& lane = *lanes_[i];
            CommSession session(nullptr);
            Collector collector(*lane.request);
            UdpLink link(*this, lane, session.telegram, goOn);
            RunSideRead(session, link, &collector, *lane.request);
            out[i] = Result(*lane.request, collector, link, 0);
            Finished(lane);
        });
    }
    CUDPSocket::Incoming in;
    while (const auto until = Step(c_.socket.Now())) {
        // A reply that came in time counts even when the engine looks at it late.
        while (c_.socket.ReceiveAny(c_.socket.Now(), in) == CUDPSocket::Arrival::Datagram)
            Route(in, c_.socket.Now());
        if (*until <= c_.socket.Now()) continue;
        c_.socket.ReceiveUntil(
            *until, in,
            [this](const CUDPSocket::Incoming& d, Clock::time_point at) { Route(d, at); });
    }
    threads.clear();
    for (size_t i = 0; i < out.size(); ++i)
        out[i].requests = lanes_[i]->requests;
    return out;
}

// --- Serial line: the side read of one device after the other.

class SerialLink final : public CountedLink {
  public:
    SerialLink(SerialBackupContext& c, CTelegram& telegram, size_t& requests)
        : CountedLink(c.goOn), c_(c), telegram_(telegram), requests_(requests) {}
    bool ExchangeWith(unsigned) override {
        c_.serial.SendRequest(telegram_, c_.protocol);
        ++requests_;
        if (c_.requests) ++*c_.requests;
        const bool replied = c_.serial.ReceiveReply(telegram_) == CSerialIO::kReplyOk;
        if (replied) std::this_thread::sleep_for(c_.afterReplyPause);
        return Counted(replied);
    }

  private:
    SerialBackupContext& c_;
    CTelegram& telegram_;
    size_t& requests_;
};

}  // namespace

size_t BackedUpDevice::ReadCount() const {
    return static_cast<size_t>(std::count_if(tables.begin(), tables.end(), [](const auto& r) {
        return r.status == SideReadStatus::Read;
    }));
}

std::vector<BackedUpDevice> BackUpPlantUdp(PlantBackupContext& context,
                                           const std::vector<SideReadRequest>& requests) {
    return Engine(context).Run(requests);
}

std::vector<BackedUpDevice> BackUpPlantSerial(SerialBackupContext& c,
                                              const std::vector<SideReadRequest>& requests) {
    std::vector<BackedUpDevice> out;
    for (const SideReadRequest& r : requests) {
        CommSession session(nullptr);
        Collector collector(r);
        size_t requests = 0;
        SerialLink link(c, session.telegram, requests);
        RunSideRead(session, link, &collector, r);
        out.push_back(Result(r, collector, link, requests));
    }
    return out;
}

}  // namespace trovana
