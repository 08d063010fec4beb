#include <cstdio>
#include <cstring>

#include "cli/cli.h"
#include "cli/project_session.h"

namespace trovana::cli {

namespace {

void PrintUsage(std::FILE* out) {
    std::fputs("Usage: trovana-cli COMMAND ARGS...\n       trovana-cli --help\n\nCommands:\n", out);
    for (const Command& c : Commands())
        std::fprintf(out, "  %s\n", c.usage);
}

void PrintHelp() {
    PrintUsage(stdout);
    for (const Command& c : Commands()) {
        std::printf("\n%s\n", c.usage);
        std::string text = c.description;
        size_t pos = 0;
        // Prints the description line by line, indented. For "ab\ncd" the first pass prints "ab"
        // and sets pos to 3; the second finds no further newline, prints "cd" and leaves the loop.
        while (pos <= text.size()) {
            const size_t nl = text.find('\n', pos);
            const std::string line =
                text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
            std::printf("    %s\n", line.c_str());
            if (nl == std::string::npos) break;
            pos = nl + 1;
        }
    }
    std::printf(
        "\nExit status: 0 success, 1 findings or not in step, 2 usage or input/output error.\n"
        "\n%s\n",
        BatchUserInterface::kDefaultsText);
}

}  // namespace

// Removes the first match only, so a flag given twice stays in args_ and Rest reports the second
// one as unknown.
bool Args::TakeFlag(std::string_view option) {
    for (auto it = args_.begin(); it != args_.end(); ++it) {
        if (*it == option) {
            args_.erase(it);
            return true;
        }
    }
    return false;
}

std::optional<std::string> Args::TakeValue(std::string_view option) {
    for (auto it = args_.begin(); it != args_.end(); ++it) {
        if (*it != option) continue;
        // The option is the last argument. It is erased all the same, so that Rest names the
        // missing value and not an unknown option.
        if (it + 1 == args_.end()) {
            missingValue_ = std::string(option);
            args_.erase(it);
            return std::nullopt;
        }
        std::string value = *(it + 1);
        args_.erase(it, it + 2);
        return value;
    }
    return std::nullopt;
}

// Ends because each successful TakeValue erases two arguments. An option at the very end without a
// value also stops the loop; the values before it are still returned.
std::vector<std::string> Args::TakeValues(std::string_view option) {
    std::vector<std::string> values;
    while (auto v = TakeValue(option))
        values.push_back(*v);
    return values;
}

std::optional<std::string> MainFileArgument(const Command& command, const Args& args) {
    std::vector<std::string> positional;
    std::string error;
    if (!args.Rest(positional, error)) {
        UsageError(command, error);
        return std::nullopt;
    }
    if (positional.size() != 1) {
        UsageError(command, "expects the main project file");
        return std::nullopt;
    }
    return positional[0];
}

bool Args::Rest(std::vector<std::string>& positional, std::string& error) const {
    if (!missingValue_.empty()) {
        error = "option " + missingValue_ + " needs a value";
        return false;
    }
    positional.clear();
    for (const auto& a : args_) {
        // A lone "-" has size 1 and so counts as a positional argument.
        if (a.size() > 1 && a[0] == '-') {
            error = "unknown option " + a;
            return false;
        }
        positional.push_back(a);
    }
    return true;
}

int UsageError(const Command& command, const std::string& message) {
    std::fprintf(stderr, "trovana-cli %s: %s\nUsage: trovana-cli %s\n", command.name,
                 message.c_str(), command.usage);
    return kExitError;
}

const Command& CommandNamed(std::string_view name) {
    for (const Command& c : Commands()) {
        if (name == c.name) return c;
    }
    // Stands in for an unknown name. Its null run pointer is what Run tests, so it must not be
    // called.
    static const Command none{"", "", "", nullptr};
    return none;
}

int Run(int argc, char** argv) {
    if (argc < 2) {
        PrintUsage(stderr);
        return kExitError;
    }
    const std::string_view name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        PrintHelp();
        return kExitOk;
    }
    const Command& command = CommandNamed(name);
    if (command.run == nullptr) {
        std::fprintf(stderr, "trovana-cli: unknown command '%s'\n", argv[1]);
        PrintUsage(stderr);
        return kExitError;
    }
    std::vector<std::string> rest(argv + 2, argv + argc);
    for (const auto& a : rest) {
        if (a == "--help" || a == "-h") {
            std::printf("Usage: trovana-cli %s\n\n%s\n", command.usage, command.description);
            return kExitOk;
        }
    }
    Args args(std::move(rest));
    // Any command that saves keeps no version of the save with it.
    if (args.TakeFlag("--no-history")) SetKeepVersions(false);
    return command.run(args);
}

}  // namespace trovana::cli
