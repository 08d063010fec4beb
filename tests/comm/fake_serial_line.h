#pragma once
// A serial line in memory: records the settings and bytes it is given, in order, and plays back
// scripted received bytes. Time does not pass: a read that runs dry ends at once.

#include <deque>
#include <string>
#include <vector>

#include "platform/serial_line.h"

namespace trovana::testing {

class FakeSerialLine final : public platform::SerialLine {
  public:
    struct Log {
        std::vector<std::string> events;
        std::vector<uint8_t> sent;
        bool switchedWhileSending = false;
        int purges = 0;
    };

    // The log outlives the line (the transport owns and destroys the line).
    explicit FakeSerialLine(Log& log) : log_(log) {}

    void Receive(const std::vector<uint8_t>& bytes) {
        rx_.insert(rx_.end(), bytes.begin(), bytes.end());
    }

    bool SetParity(platform::LineParity parity) override {
        // Bytes written but not yet drained would go out with the new parity.
        if (pending_ > 0) log_.switchedWhileSending = true;
        static const char* names[] = {"odd", "even", "mark", "space"};
        log_.events.push_back(std::string("parity ") + names[static_cast<int>(parity)]);
        return true;
    }
    bool Write(std::span<const uint8_t> bytes, platform::SteadyTime) override {
        log_.events.push_back("write " + std::to_string(bytes.size()));
        log_.sent.insert(log_.sent.end(), bytes.begin(), bytes.end());
        pending_ += bytes.size();
        return true;
    }
    bool WaitSent(platform::SteadyTime) override {
        log_.events.push_back("sent");
        pending_ = 0;
        return true;
    }
    platform::LineRead Read(std::span<uint8_t> buffer, platform::SteadyTime,
                            std::chrono::milliseconds, const std::atomic<bool>*) override {
        platform::LineRead r;
        while (r.count < buffer.size() && !rx_.empty()) {
            buffer[r.count++] = rx_.front();
            rx_.pop_front();
        }
        return r;
    }
    void Purge() override {
        ++log_.purges;
        rx_.clear();
    }

  private:
    Log& log_;
    std::deque<uint8_t> rx_;
    size_t pending_ = 0;
};

}  // namespace trovana::testing
