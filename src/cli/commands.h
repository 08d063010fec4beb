#pragma once
// One function per subcommand, each defined in its own source file.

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

}  // namespace trovana::cli
