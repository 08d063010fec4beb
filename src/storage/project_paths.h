#pragma once
// Where the project files lie and how they are found, read and written.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/catalogue.h"
#include "platform/regular_file.h"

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

// The project folder "<parent>/<name>.vok", found regardless of letter case. A name read from a
// project file is Windows-1252; when no folder is spelt so, a folder spelt in UTF-8 is taken
// (what a project copied from Windows through an archive or a stick is called).
std::filesystem::path FindProjectDir(const std::filesystem::path& parent, std::string_view name);

// The kinds of project file, each read up to its own size limit, far above any real file.
enum class ProjectFileKind {
    Main,
    Parameters,  // "GlobPrj.inf"
    DeviceRecord,
    Table,
    Addresses,  // "IpConfig.tab"
    Texts,      // segment and value descriptions
};
size_t ProjectFileLimit(ProjectFileKind kind);

// Reads a project file: only a regular file within the limit of its kind.
[[nodiscard]] platform::FileRead ReadBoundedProjectFile(const std::filesystem::path& path,
                                                        ProjectFileKind kind);
// Whole file, or nullopt when it is missing or cannot be read as a project file.
std::optional<std::string> ReadProjectFile(const std::filesystem::path& path);

// Writes through a temporary file and a rename, so a failed write keeps the old file. A file
// the effective user may not write, or without any write permission, is left alone and the
// write fails (the read-only mark a project copied from Windows may carry is honoured, also
// for the superuser).
bool WriteProjectFile(const std::filesystem::path& path, std::string_view bytes);

// The key of a file in the document's kept files.
std::string KeptName(std::string_view fileName);

// A listing of one folder, so that reading a whole project looks every file up once.
class DirectoryIndex {
  public:
    explicit DirectoryIndex(const std::filesystem::path& dir);
    // The entry of that name regardless of letter case (an exact match first; several entries
    // that differ only in case and none exact: nullopt).
    std::optional<std::filesystem::path> Find(std::string_view name) const;
    // Every entry equal to name ignoring letter case, in the folder's order.
    std::vector<std::string> Spellings(std::string_view name) const;

  private:
    std::filesystem::path dir_;
    std::unordered_map<std::string, std::vector<std::string>> byLowerName_;
};

}  // namespace trovana
