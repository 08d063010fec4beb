#pragma once
// Where the project files lie and how they are found, read and written.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/catalogue.h"

namespace trovana {

// A project name taken from a file or from the user must name one folder beside the main
// project file: no path separator, no NUL byte, not "." or "..".
bool IsSafeProjectName(std::string_view name);

// "%02d_%02d_%02d.tab" (device, table, vehicle type).
std::string TableFileName(const CatalogueKey& key);
// "vok_%02d.inf"
std::string VokFileName(unsigned device);

// The entry `name` of `dir` regardless of letter case; dir / name when there is none.
std::filesystem::path FindProjectFile(const std::filesystem::path& dir, std::string_view name);

// The project folder "<parent>/<name>.vok", found regardless of letter case.
std::filesystem::path FindProjectDir(const std::filesystem::path& parent, std::string_view name);

// Whole file, or nullopt when it cannot be read.
std::optional<std::string> ReadProjectFile(const std::filesystem::path& path);

// Writes through a temporary file and a rename, so a failed write keeps the old file. A file
// without any write permission is left alone and the write fails (the read-only mark a
// project copied from Windows may carry is honoured, also for the superuser).
bool WriteProjectFile(const std::filesystem::path& path, std::string_view bytes);

// A listing of one folder, so that reading a whole project looks every file up once.
class DirectoryIndex {
  public:
    explicit DirectoryIndex(const std::filesystem::path& dir);
    // The entry of that name regardless of letter case (an exact match first; several entries
    // that differ only in case and none exact: nullopt).
    std::optional<std::filesystem::path> Find(std::string_view name) const;

  private:
    std::filesystem::path dir_;
    std::unordered_map<std::string, std::vector<std::string>> byLowerName_;
};

}  // namespace trovana
