#pragma once
// Programs of the build run as processes by the tests: every wait bounded, every process ended
// by its id and reaped.

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace trovana::testing {

struct ProcessResult {
    int exitCode = -1;  // -1: did not end in time (it was killed) or could not start
    std::string out;
    std::string err;
};

// Runs a program of the build directory to its end (at most `limit`).
ProcessResult RunProgram(const std::string& name, const std::vector<std::string>& args,
                         std::chrono::seconds limit = std::chrono::seconds(60));

// The same with standard output and error on one terminal (a pseudo-terminal), as a person
// sees them: everything in `out`, in the order written, with the terminal's line ends ("\r\n").
ProcessResult RunProgramOnTerminal(const std::string& name, const std::vector<std::string>& args,
                                   std::chrono::seconds limit = std::chrono::seconds(60));

// A program running beside the test, talked to line by line through its standard input and
// output, and ended by its id when the object goes.
class ChildProcess {
  public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Start(const std::string& name, const std::vector<std::string>& args);
    pid_t Pid() const { return pid_; }
    std::optional<std::string> ReadLine(std::chrono::milliseconds within);
    bool WriteLine(const std::string& line);
    // SIGTERM, then a bounded wait for the exit (SIGKILL after it). The exit status, or -1.
    int Stop();

  private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::string buffer_;
};

// trovana-sim taking control commands on its standard input.
class SimProcess {
  public:
    // Starts it with the arguments (and --stdin) and waits for its "ready" line; the lines
    // before it are kept. false when it does not come up within the time.
    bool Start(const std::vector<std::string>& args,
               std::chrono::milliseconds within = std::chrono::milliseconds(5000));
    const std::vector<std::string>& StartLines() const { return startLines_; }
    pid_t Pid() const { return child_.Pid(); }
    // One control command; its first answer line.
    std::optional<std::string> Command(
        const std::string& line,
        std::chrono::milliseconds within = std::chrono::milliseconds(2000));
    std::optional<std::string> ReadLine(std::chrono::milliseconds within) {
        return child_.ReadLine(within);
    }
    int Stop() { return child_.Stop(); }
    // The table and parameter writes the simulator counted for devices 1..n; nullopt when an
    // answer could not be read.
    std::optional<unsigned long> Writes(unsigned devices);

  private:
    ChildProcess child_;
    std::vector<std::string> startLines_;
};

// A UDP port no program holds on any address just now (the kernel picks it among its
// ephemeral ports, so two tests running at once hardly ever get the same). Every test that
// talks UDP takes its port from here, never a fixed one.
uint16_t FreeUdpPort();

}  // namespace trovana::testing
