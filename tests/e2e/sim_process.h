#pragma once
// trovana-sim as a child process: started with pipes for its standard input and output, talked
// to line by line with bounded waits, and ended by its process id.

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace trovana::testing {

class SimProcess {
  public:
    SimProcess() = default;
    ~SimProcess();
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    // Starts build/trovana-sim with the arguments (and --stdin) and waits for its "ready" line;
    // the lines before it are kept. false when it does not come up within the time.
    bool Start(const std::vector<std::string>& args,
               std::chrono::milliseconds within = std::chrono::milliseconds(5000));
    const std::vector<std::string>& StartLines() const { return startLines_; }
    pid_t Pid() const { return pid_; }

    // One control command; its first answer line.
    std::optional<std::string> Command(
        const std::string& line,
        std::chrono::milliseconds within = std::chrono::milliseconds(2000));
    std::optional<std::string> ReadLine(std::chrono::milliseconds within);

    // SIGTERM, then a bounded wait for the exit (SIGKILL after it). The exit status, or -1.
    int Stop();

  private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::string buffer_;
    std::vector<std::string> startLines_;
};

// A UDP port free on the loopback address just now.
uint16_t FreeUdpPort();

}  // namespace trovana::testing
