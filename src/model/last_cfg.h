#pragma once
// Where the open project lies on disk.

#include <cstdint>
#include <filesystem>
#include <string>

namespace trovana {

inline constexpr const char* kDefaultMainFile = "VokCfg.inf";

class CLastCfg {
  public:
    std::string projectName;
    // The project directory: the chosen directory, then the project name and ".vok".
    std::filesystem::path projectDir;
    // File name (without directory) of the main project file, in the parent of projectDir.
    std::string mainFile = kDefaultMainFile;
    uint8_t selectedDevice = 0;
    uint8_t firstValue = 0;
    std::string text1;
    std::string text2;

    void Reset();
    bool HasLocation() const { return !projectDir.empty(); }
    // The directory that holds the project directory and the main project file.
    std::filesystem::path ParentDir() const;
    std::filesystem::path MainFilePath() const { return ParentDir() / mainFile; }
    // The project directory for a name inside a parent directory ("<parent>/<name>.vok").
    static std::filesystem::path ProjectDirFor(const std::filesystem::path& parent,
                                               const std::string& name);
    // The project name a project directory stands for ("Plant1" for ".../Plant1.vok").
    static std::string NameFromDir(const std::filesystem::path& projectDir);
};

}  // namespace trovana
