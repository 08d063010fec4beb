#pragma once
// The one FIFO of commands to the communication thread. Everything the user interface and the
// views send to the thread goes through it, in order; nobody ever waits on the thread.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "comm/ui_port.h"

namespace trovana {

struct ThreadMessage {
    Msg id{};
    int64_t first = 0;
    int64_t second = 0;
    // Data that travel with a message by value: the 10 bytes of a simulated vehicle, the device
    // list of a synchronisation run.
    std::vector<uint8_t> bytes;
};

class ThreadQueue {
  public:
    void Post(ThreadMessage message);
    std::optional<ThreadMessage> TryPop();
    // Returns when a message is queued, `wake` is set, or the time is up.
    void WaitForMessage(std::chrono::microseconds time, const std::atomic<bool>& wake);
    // A pause that only `wake` cuts short; queued messages wait for the next dispatch.
    void Sleep(std::chrono::microseconds time, const std::atomic<bool>& wake);
    // Wakes a waiter (after `wake` was set).
    void Notify();

  private:
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<ThreadMessage> queue_;
};

// The clock the communication thread waits on. This one is the real clock, through the queue;
// a test gives the thread its own, the one its fake transport keeps.
class ThreadClock {
  public:
    virtual ~ThreadClock() = default;
    // A pause that only `wake` cuts short.
    virtual void Sleep(ThreadQueue& queue, std::chrono::microseconds time,
                       const std::atomic<bool>& wake) {
        queue.Sleep(time, wake);
    }
    // Returns when a message is queued, `wake` is set, or the time is up.
    virtual void WaitForMessage(ThreadQueue& queue, std::chrono::microseconds time,
                                const std::atomic<bool>& wake) {
        queue.WaitForMessage(time, wake);
    }
};

}  // namespace trovana
