/*
 * Passes messages between threads through a mutex-guarded deque, with one condition variable
 * serving both kinds of wait.
 */
#include "comm/thread_queue.h"

namespace trovana {

void ThreadQueue::Post(ThreadMessage message) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(message));
    }
    cv_.notify_all();
}

std::optional<ThreadMessage> ThreadQueue::TryPop() {
    std::lock_guard lock(mutex_);
    if (queue_.empty()) return std::nullopt;
    ThreadMessage m = std::move(queue_.front());
    queue_.pop_front();
    return m;
}

void ThreadQueue::WaitForMessage(std::chrono::microseconds time, const std::atomic<bool>& wake) {
    std::unique_lock lock(mutex_);
    cv_.wait_for(lock, time, [&] { return !queue_.empty() || wake.load(); });
}

// A Post also wakes this wait, but the predicate ignores the queue and the pause goes on.
void ThreadQueue::Sleep(std::chrono::microseconds time, const std::atomic<bool>& wake) {
    std::unique_lock lock(mutex_);
    cv_.wait_for(lock, time, [&] { return wake.load(); });
}

// The empty locked section keeps the wake-up from falling between a waiter's check of `wake` and
// its going to sleep.
void ThreadQueue::Notify() {
    { std::lock_guard lock(mutex_); }
    cv_.notify_all();
}

}  // namespace trovana
