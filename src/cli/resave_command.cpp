// resave MAIN: open the project and save it.
#include "cli/commands.h"
#include "cli/project_session.h"
#include "storage/project.h"

namespace trovana::cli {

int RunResave(Args& args) {
    const Command& command = CommandNamed("resave");
    std::vector<std::string> positional;
    std::string error;
    if (!args.Rest(positional, error)) return UsageError(command, error);
    if (positional.size() != 1) return UsageError(command, "expects the main project file");
    ProjectSession session(stdout);
    if (!session.Open(positional[0])) return kExitError;
    if (!SaveProject(session.Doc())) {
        std::fprintf(stderr, "trovana-cli: not every file of the project could be written\n");
        return kExitError;
    }
    return kExitOk;
}

}  // namespace trovana::cli
