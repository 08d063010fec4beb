#pragma once
// A complete copy of the open project written into a folder of its own (a backup): the save as
// of storage/project.h into a staging folder inside it, with files of the caller's beside the
// project, then moved into place with the main project file last. A copy that fails midway
// leaves no main project file, so nothing in the folder poses as a complete project.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "model/document.h"

namespace trovana {

// Why `folder` cannot take a copy of the project of `mainFile`: it is the folder of the main
// project file or lies inside it, or it exists and is not an empty folder. "" when it can.
std::string CopyFolderRefusal(const std::filesystem::path& mainFile,
                              const std::filesystem::path& folder);

// Writes the project as "<folder>/<name>.inf" with its folder (the project's own name), and
// `extra` (file name, bytes) beside it. The copy keeps no versions. The document's project is
// the copy's afterwards (it is meant to be closed). false with the reason; the folder then holds
// none of the copy (a folder the call created is removed again).
[[nodiscard]] bool SaveProjectCopy(CTrovana3Doc& doc, const std::filesystem::path& folder,
                                   const std::vector<std::pair<std::string, std::string>>& extra,
                                   std::string& error);

}  // namespace trovana
