#pragma once
// trovana-cli: subcommands over the core, each in its own source file and listed once in the
// command table.

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trovana::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFindings = 1;  // findings, or not in step
inline constexpr int kExitError = 2;     // usage or input/output error

// The arguments after the subcommand name. Commands take their options out and then ask for
// the rest, so that an unknown option is a usage error.
class Args {
  public:
    explicit Args(std::vector<std::string> args) : args_(std::move(args)) {}
    bool TakeFlag(std::string_view option);
    // The value after the option; nullopt when absent. A missing value is a usage error.
    std::optional<std::string> TakeValue(std::string_view option);
    std::vector<std::string> TakeValues(std::string_view option);
    // The positional arguments; false (with a message) when an option is left or a value was
    // missing.
    bool Rest(std::vector<std::string>& positional, std::string& error) const;

  private:
    std::vector<std::string> args_;
    std::string missingValue_;
};

struct Command {
    const char* name;
    const char* usage;        // "resave MAIN"
    const char* description;  // one or more lines
    int (*run)(Args& args);
};

const std::vector<Command>& Commands();

// Prints a usage error for a command to stderr; returns kExitError.
int UsageError(const Command& command, const std::string& message);
const Command& CommandNamed(std::string_view name);

int Run(int argc, char** argv);

}  // namespace trovana::cli
