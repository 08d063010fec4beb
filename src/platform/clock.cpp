/*
 * Gives the local time from the system clock or from a replacement function kept under a mutex.
 */
#include "platform/clock.h"

#include <ctime>
#include <mutex>

namespace trovana::platform {

namespace {
std::mutex g_mutex;
std::function<LocalDateTime()> g_clock;
}  // namespace

LocalDateTime NowLocal() {
    {
        std::lock_guard lock(g_mutex);
        // The replacement runs with the lock held, so it must not call NowLocal or
        // SetClockForTests: the mutex is not recursive.
        if (g_clock) return g_clock();
    }
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    const std::time_t now = ts.tv_sec;
    std::tm tm{};
    localtime_r(&now, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
            tm.tm_min,         tm.tm_sec,     tm.tm_wday, static_cast<int>(ts.tv_nsec / 1000000)};
}

void SetClockForTests(std::function<LocalDateTime()> clock) {
    std::lock_guard lock(g_mutex);
    g_clock = std::move(clock);
}

}  // namespace trovana::platform
