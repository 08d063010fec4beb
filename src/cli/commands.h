#pragma once
// One function per subcommand, each defined in its own source file.

#include "cli/cli.h"

namespace trovana::cli {

int RunResave(Args& args);
int RunCrc(Args& args);

}  // namespace trovana::cli
