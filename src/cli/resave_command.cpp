// resave MAIN: open the project and save it.
#include "cli/commands.h"
#include "cli/project_session.h"
#include "storage/project.h"

namespace trovana::cli {

int RunResave(Args& args) {
    const Command& command = CommandNamed("resave");
    const auto mainFile = MainFileArgument(command, args);
    if (!mainFile) return kExitError;
    ProjectSession session(stdout);
    if (!session.Open(*mainFile)) return kExitError;
    if (!SaveProject(session.Doc())) {
        std::fprintf(stderr, "trovana-cli: not every file of the project could be written\n");
        return kExitError;
    }
    // Judged after the save: a project opened with losses has been written by now and still ends
    // in kExitFindings, while unreadable files turn the result into kExitError.
    return session.OpenOutcome(kExitOk, true);
}

}  // namespace trovana::cli
