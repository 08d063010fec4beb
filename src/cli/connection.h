#pragma once
// A connection to the devices for a subcommand: the communication thread as the desktop program
// runs it, with the window messages the main window would handle.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "comm/operator_session.h"
#include "comm/serial_comm.h"

namespace trovana::cli {

struct ConnectionOptions {
    bool udp = false;
    std::string serialPort;
    std::string bindAddress;
    unsigned device = 0;
    double seconds = 0;
    // Only side reads of tables: the connection neither polls nor sends (diff).
    bool sideReadsOnly = false;
    // UDP: these devices kept in step all at once (sync --parallel); empty: the selected one.
    std::vector<uint8_t> keepInStep;
};

// Takes --udp / --serial PORT, --bind ADDR, --device N (once) and --seconds S; nullopt after a
// usage error (printed).
std::optional<ConnectionOptions> TakeConnectionOptions(const Command& command, Args& args,
                                                       double defaultSeconds);

// The operator session of a subcommand over its opened project: the connection it asked for,
// and the thread's window messages, handled on the command's own thread as the main window
// handles them on its own.
class CliConnection final : public UiPort {
  public:
    CliConnection(CTrovana3Doc& doc, Console& console, const ConnectionOptions& options);
    ~CliConnection() override;
    CliConnection(const CliConnection&) = delete;
    CliConnection& operator=(const CliConnection&) = delete;

    OperatorSession& Session() { return session_; }
    // Any thread: queued for Wait().
    void Post(UiMessage message) override;
    // Wakes Wait() early (from a report observer).
    void Wake();
    // Waits up to `time` for a message or a wake, then hands the queued messages to the
    // session.
    void Wait(std::chrono::milliseconds time);
    // The connection ended before its port or socket was open (the reason is on the console).
    bool OpenFailed() const { return openFailed_.load(); }
    // Shown every window message Wait() hands on, before the session (the command's thread).
    void SetMessageObserver(std::function<void(const UiMessage&)> observer) {
        observer_ = std::move(observer);
    }

  private:
    OperatorSession session_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<UiMessage> queue_;
    bool woken_ = false;
    // Set by the thread as it posts, so that they hold once the thread has ended.
    std::atomic<bool> portOpened_{false};
    std::atomic<bool> openFailed_{false};
    std::function<void(const UiMessage&)> observer_;
};

// SIGINT and SIGTERM end a subcommand's wait instead of the process.
void CatchInterrupts();
bool Interrupted();

}  // namespace trovana::cli
