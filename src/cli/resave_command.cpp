// resave MAIN: open the project and save it.
#include "cli/commands.h"
#include "cli/project_session.h"
#include "storage/project.h"

namespace trovana::cli {

int RunResave(Args& args) {
    const Command& command = CommandNamed("resave");
    const bool force = args.TakeFlag("--force");
    const auto mainFile = MainFileArgument(command, args);
    if (!mainFile) return kExitError;
    ProjectSession session(stdout);
    session.WriteProject(force);
    if (!session.Open(*mainFile)) return kExitError;
    if (!session.Save()) return kExitError;
    return session.OpenOutcome(kExitOk, true);
}

}  // namespace trovana::cli
