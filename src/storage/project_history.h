#pragma once
// The project's history: every save is kept as a version in a repository of its own, in the
// hidden folder ".trovana-history" inside the project folder, so that it travels with a copy of
// the folder. A version holds the files of the project folder and the main project file. The
// opening never reads the history, and nothing here writes into the project's own files; a
// failure of the history is the history's alone (the save has already been written).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace trovana {

inline constexpr const char* kHistoryFolderName = ".trovana-history";

// Who saved, and with what.
struct VersionAuthor {
    std::string user;
    std::string host;
    std::string program;  // "Trovana 3.4.10"
};

// The author of this process: the login name, the host name and the program's version.
VersionAuthor ThisProcessAuthor();

struct VersionRecordResult {
    bool recorded = false;             // a new version was written
    bool unchanged = false;            // the files are those of the newest version: none written
    std::string id;                    // the new version's id
    std::vector<std::string> changed;  // files that differ from the version before
    std::string error;                 // why no version could be written ("" when none)
};

// Records the project folder's files and the main project file as a new version. Only regular
// files whose names do not start with a dot are taken; files larger than 64 MiB are left out.
VersionRecordResult RecordProjectVersion(const std::filesystem::path& projectDir,
                                         const std::filesystem::path& mainFile,
                                         const VersionAuthor& author);

struct ProjectVersion {
    std::string id;    // 12 hexadecimal digits; a unique prefix of it names the version
    int64_t time = 0;  // seconds since the epoch
    std::string when;  // local time, "2027-01-03 08:15:02"
    std::string user;
    std::string program;
    std::vector<std::string> changed;
};

// The versions of the project, newest first. nullopt with `error` when there is no readable
// history ("no history" when the folder holds none).
std::optional<std::vector<ProjectVersion>> ListProjectVersions(
    const std::filesystem::path& projectDir, std::string& error);

// Writes version `id` as a project into `outDir` (which must exist): the main project file and
// the project folder beside it. Returns the main project file's path, nullopt with `error` when
// the version is unknown or cannot be written. `id` is a prefix of at least 4 hexadecimal
// digits of a listed id.
std::optional<std::filesystem::path> ExtractProjectVersion(const std::filesystem::path& projectDir,
                                                           const std::string& id,
                                                           const std::filesystem::path& outDir,
                                                           std::string& error);

}  // namespace trovana
