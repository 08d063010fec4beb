#pragma once
// What the project operations share.

#include <filesystem>

#include "model/glob_prj.h"
#include "model/user_interface.h"

namespace trovana {

// The save-file choice of a new main project file (new project, rename).
FileChoice MainFileChoice(const std::filesystem::path& initialDir);
// The chosen path with ".inf" when it has no extension (a dialog may drop the default suffix).
std::filesystem::path WithMainFileSuffix(const std::filesystem::path& chosen);
// First device of the per-device loops: device records and tables exist from device 1 on.
int DeviceLoopMin(const CGlobPrj& glob);

}  // namespace trovana
