#pragma once
// What the project operations share.

#include <filesystem>
#include <string_view>

#include "model/glob_prj.h"
#include "model/user_interface.h"

namespace trovana {

// The console lines of a save whose main project file or "GlobPrj.inf" was not written. The
// file name in the first has always been the default one.
inline constexpr std::string_view kMainFileNotWritten =
    "SaveLastCfg(): File not opened <VokCfg.inf>";
inline constexpr std::string_view kGlobalFileNotWritten =
    "SaveGlobalPrj(): File not opened <GlobPrj.inf>";
// The last line of a save that did not write every file, and of one that wrote nothing since
// files had changed on disk.
inline constexpr std::string_view kNotSavedInFull =
    "SaveProject(): Not saved in full - the files named above were left as they were";
inline constexpr std::string_view kNotSavedChangedOnDisk =
    "SaveProject(): Nothing written - files of the project were changed by another program";

// The save-file choice of a new main project file (new project, rename).
FileChoice MainFileChoice(const std::filesystem::path& initialDir);
// The chosen path with ".inf" when it has no extension (a dialog may drop the default suffix).
std::filesystem::path WithMainFileSuffix(const std::filesystem::path& chosen);
// First device of the per-device loops: device records and tables exist from device 1 on.
int DeviceLoopMin(const CGlobPrj& glob);

}  // namespace trovana
