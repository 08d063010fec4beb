#include "platform/termination_signal.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <mutex>

namespace trovana::platform {

namespace {

// Lock-free atomics are what a handler may touch, and other threads read them safely.
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

std::atomic<bool> g_requested{false};
std::atomic<int> g_writeEnd{-1};
int g_readEnd = -1;
std::mutex g_setup;
bool g_installed = false;

void OnSignal(int) {
    // Only async-signal-safe work here; errno belongs to the interrupted code.
    const int saved = errno;
    g_requested.store(true);
    const int fd = g_writeEnd.load(std::memory_order_relaxed);
    if (fd >= 0) {
        const char byte = 1;
        // A full pipe already says that a signal came.
        [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
    }
    errno = saved;
}

// Under g_setup.
void InstallHandlers() {
    if (g_installed) return;
    g_installed = true;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // Fails only for an invalid signal number.
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

}  // namespace

void CatchTerminationSignals() {
    const std::lock_guard lock(g_setup);
    InstallHandlers();
}

std::optional<int> PollableTerminationSignals() {
    const std::lock_guard lock(g_setup);
    if (g_readEnd < 0) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
            const int error = errno;
            InstallHandlers();
            errno = error;
            return std::nullopt;
        }
        // Both ends stay open until the process ends: a handler may run at any time.
        g_readEnd = ends[0];
        g_writeEnd.store(ends[1]);
    }
    InstallHandlers();
    return g_readEnd;
}

bool TerminationRequested() {
    return g_requested.load();
}

void DrainTerminationSignals() {
    const std::lock_guard lock(g_setup);
    if (g_readEnd < 0) return;
    char buffer[64];
    while (::read(g_readEnd, buffer, sizeof buffer) > 0) {
    }
}

}  // namespace trovana::platform
