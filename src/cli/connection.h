#pragma once
// A connection to the devices for a subcommand: the communication thread as the desktop program
// runs it, with the window messages the main window would handle.

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>

#include "cli/cli.h"
#include "comm/serial_comm.h"

namespace trovana::cli {

struct ConnectionOptions {
    bool udp = false;
    std::string serialPort;
    std::string bindAddress;
    unsigned device = 0;
    double seconds = 0;
};

// Takes --udp / --serial PORT, --bind ADDR, --device N and --seconds S; nullopt after a usage
// error (printed).
std::optional<ConnectionOptions> TakeConnectionOptions(const Command& command, Args& args,
                                                       double defaultSeconds);

// The main window's side of the window messages: the connection status on 0x46D and 0x46C.
class CliPort final : public UiPort {
  public:
    explicit CliPort(SharedState& shared) : shared_(shared) {}
    void Post(UiMessage message) override;
    bool Down() const { return down_.load(); }

  private:
    SharedState& shared_;
    std::atomic<bool> down_{false};
};

// SIGINT and SIGTERM end a subcommand's wait instead of the process.
void CatchInterrupts();
bool Interrupted();

}  // namespace trovana::cli
