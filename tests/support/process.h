#pragma once
// Programs of the build run as processes by the tests: every wait bounded, every process ended
// by its id and reaped.

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace trovana::testing {

struct ProcessResult {
    int exitCode = -1;  // -1: did not end in time (it was killed)
    std::string out;
    std::string err;
};

// Runs a program of the build directory to its end (at most `limit`).
ProcessResult RunProgram(const std::string& name, const std::vector<std::string>& args,
                         std::chrono::seconds limit = std::chrono::seconds(60));

// A program running beside the test, ended by its id when the object goes.
class BackgroundProcess {
  public:
    BackgroundProcess(const std::string& name, const std::vector<std::string>& args);
    ~BackgroundProcess();
    BackgroundProcess(const BackgroundProcess&) = delete;
    BackgroundProcess& operator=(const BackgroundProcess&) = delete;

    bool Started() const { return pid_ > 0; }
    // Waits (bounded) for a line of its standard output that contains `text`.
    bool WaitForOutput(const std::string& text, std::chrono::milliseconds limit);
    const std::string& Output() const { return out_; }
    // SIGTERM, then SIGKILL after a grace time; returns the exit code.
    int Stop();

  private:
    pid_t pid_ = -1;
    int outFd_ = -1;
    std::string out_;
    int exitCode_ = -1;
};

}  // namespace trovana::testing
