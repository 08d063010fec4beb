#pragma once
// Simulated devices behind a fake transport on a fake clock: requests are answered at once (or
// after the device's scripted delay), a wait for a reply that does not come takes its whole
// time, and a pause moves the clock by exactly its length. It serves the blocking exchange of
// one device (LinkIo) and the parallel work (DatagramLink) alike, and keeps every request sent
// with the time it went out, so that tests of the pacing are exact and take no real time. The
// link serves the communication thread too, once the test has started it with the link and a
// FakeThreadClock; the test looks at the link only after the thread has ended.

#include <algorithm>
#include <deque>
#include <map>
#include <optional>
#include <vector>

#include "comm/device_link.h"
#include "comm/thread_queue.h"
#include "model/ikb_addr_list.h"
#include "sim/sim_plant.h"

namespace trovana::testing {

class FakePlantLink final : public LinkIo, public DatagramLink {
  public:
    using Clock = std::chrono::steady_clock;
    struct Sent {
        Clock::duration at;  // since the start
        uint8_t device;
        uint8_t function;
    };

    // Devices on 127.0.0.(base + n), answering from `port`.
    FakePlantLink(uint8_t base, uint16_t port) : base_(base), port_(port) {}

    sim::SimPlant& Plant() { return plant_; }
    sim::SimDevice& Add(uint8_t device) { return plant_.Add(device); }
    uint32_t Address(uint8_t device) const {
        return IpFromOctets(127, 0, 0, static_cast<uint8_t>(base_ + device));
    }
    // The device answers its next `count` requests, then none.
    void AnswerOnly(uint8_t device, unsigned count) { answerOnly_[device] = count; }

    const std::vector<Sent>& SentLog() const { return sent_; }
    std::vector<Sent> SentTo(uint8_t device) const {
        std::vector<Sent> out;
        std::copy_if(sent_.begin(), sent_.end(), std::back_inserter(out),
                     [device](const Sent& s) { return s.device == device; });
        return out;
    }
    Clock::duration Elapsed() const { return now_ - Clock::time_point{}; }

    // LinkIo: one request at a time.
    uint32_t AddressOf(unsigned device) override {
        return device >= 1 && device <= 75 && plant_.Device(static_cast<uint8_t>(device))
                   ? Address(static_cast<uint8_t>(device))
                   : 0;
    }
    bool Send(uint32_t address, const CTelegram& telegram) override {
        pending_ = Answer(address, telegram);
        return true;
    }
    bool Receive(CTelegram& telegram, std::chrono::milliseconds wait) override {
        const std::optional<Arrived> reply = std::exchange(pending_, std::nullopt);
        if (!reply || reply->at - now_ > wait) {
            now_ += wait;
            return false;
        }
        now_ = reply->at;
        return ParseUdpReply(telegram, reply->bytes, false);
    }
    void Pause(std::chrono::milliseconds time) override { now_ += time; }

    // DatagramLink: several requests in flight.
    bool SendDatagram(uint32_t address, uint32_t port, const CTelegram& telegram) override {
        if (address == 0 || port != port_) return false;
        if (auto reply = Answer(address, telegram)) {
            const auto at =
                std::upper_bound(queue_.begin(), queue_.end(), reply->at,
                                 [](Clock::time_point t, const Arrived& a) { return t < a.at; });
            queue_.insert(at, std::move(*reply));
        }
        return true;
    }
    Arrival ReceiveAny(Clock::time_point deadline, Incoming& out) override {
        if (queue_.empty() || queue_.front().at > deadline) {
            now_ = std::max(now_, deadline);
            return Arrival::TimedOut;
        }
        Arrived a = std::move(queue_.front());
        queue_.pop_front();
        now_ = std::max(now_, a.at);
        out.size = std::min(a.bytes.size(), out.bytes.size());
        std::copy_n(a.bytes.begin(), out.size, out.bytes.begin());
        out.truncated = false;
        out.address = a.from;
        out.port = port_;
        return Arrival::Datagram;
    }
    bool CheckSourcePort() const override { return true; }
    Clock::time_point Now() const override { return now_; }

  protected:
    void WaitUntil(Clock::time_point deadline) override { now_ = std::max(now_, deadline); }

  private:
    struct Arrived {
        Clock::time_point at;
        uint32_t from = 0;
        std::vector<uint8_t> bytes;
    };

    std::optional<Arrived> Answer(uint32_t address, const CTelegram& telegram) {
        std::array<uint8_t, kTelegramBytes> datagram{};
        const size_t size = UdpRequestDatagram(telegram, datagram);
        const uint8_t device = static_cast<uint8_t>(((address >> 24) & 0xFF) - base_);
        sent_.push_back(Sent{Elapsed(), device, telegram.function});
        if (const auto left = answerOnly_.find(device); left != answerOnly_.end()) {
            if (left->second == 0) return std::nullopt;
            --left->second;
        }
        const auto request = sim::ParseUdpRequest({datagram.data(), size});
        if (!request || address != Address(device)) return std::nullopt;
        const auto out = plant_.Answer(*request, false);
        if (!out) return std::nullopt;
        return Arrived{now_ + std::chrono::milliseconds(out->delayMs), address, out->bytes};
    }

    sim::SimPlant plant_;
    uint8_t base_;
    uint16_t port_;
    Clock::time_point now_{};
    std::vector<Sent> sent_;
    std::map<uint8_t, unsigned> answerOnly_;
    std::optional<Arrived> pending_;
    std::deque<Arrived> queue_;
};

// The communication thread's waits on the link's clock. A pause moves the clock at once, or not
// at all once the thread is to end. A wait for orders takes real time, as orders come in real
// time, and leaves the clock as it is: it still ends as soon as a message is queued or the
// thread is to end, and after its time at the latest.
class FakeThreadClock final : public ThreadClock {
  public:
    explicit FakeThreadClock(FakePlantLink& link) : link_(link) {}
    void Sleep(ThreadQueue&, std::chrono::microseconds time,
               const std::atomic<bool>& wake) override {
        if (!wake.load()) link_.Pause(std::chrono::duration_cast<std::chrono::milliseconds>(time));
    }
    void WaitForMessage(ThreadQueue& queue, std::chrono::microseconds time,
                        const std::atomic<bool>& wake) override {
        queue.WaitForMessage(time, wake);
    }

  private:
    FakePlantLink& link_;
};

}  // namespace trovana::testing
