/*
 * Converts between a project name and its directory, and finds the parent directory from the
 * project directory.
 */
#include "model/last_cfg.h"

namespace trovana {

void CLastCfg::Reset() {
    projectName.clear();
    projectDir.clear();
    mainFile = kDefaultMainFile;
    selectedDevice = 0;
    firstValue = 0;
    text1.clear();
    text2.clear();
}

std::filesystem::path CLastCfg::ParentDir() const {
    std::filesystem::path dir = projectDir;
    // A path ending in a separator has an empty file name, and its first parent is merely the same
    // directory without the separator.
    if (!dir.has_filename()) dir = dir.parent_path();  // trailing separator
    return dir.parent_path();
}

std::filesystem::path CLastCfg::ProjectDirFor(const std::filesystem::path& parent,
                                              const std::string& name) {
    return parent / (name + ".vok");
}

std::string CLastCfg::NameFromDir(const std::filesystem::path& projectDir) {
    std::filesystem::path dir = projectDir;
    if (!dir.has_filename()) dir = dir.parent_path();
    std::string last = dir.filename().string();
    // Drop the extension with its dot (".vok" in any letter case).
    return last.size() >= 4 ? last.substr(0, last.size() - 4) : std::string();
}

}  // namespace trovana
