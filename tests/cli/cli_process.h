#pragma once
// Runs the built trovana-cli as a process with bounded waits.

#include <string>
#include <vector>

namespace trovana::testing {

struct CliResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// The process is always ended and reaped; after 60 s it is killed (exit code -1).
CliResult RunTrovanaCli(const std::vector<std::string>& args);

}  // namespace trovana::testing
