#pragma once
// One function per subcommand, each defined in its own source file.

#include <optional>
#include <string>

#include "cli/cli.h"

namespace trovana::cli {

int RunResave(Args& args);
int RunCrc(Args& args);
int RunCheck(Args& args);
int RunExportDoc(Args& args);
int RunExportScl(Args& args);
int RunSync(Args& args);
int RunLog(Args& args);
int RunDiff(Args& args);
int RunStatus(Args& args);
int RunHistory(Args& args);
int RunBackup(Args& args);
// diff against an earlier version (--version) or another project (--project).
int RunStateDiff(Args& args, const std::optional<std::string>& version,
                 const std::optional<std::string>& otherMain);

}  // namespace trovana::cli
