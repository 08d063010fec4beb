#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace trovana::testing {

// The build directory (holds Dll/German.dll).
std::filesystem::path BuildDir();
// The source tree (holds data/demo).
std::filesystem::path SourceDir();
// Loads the built German module into the process-wide text source; false when it is missing.
bool LoadGermanTexts();

// A fresh temporary folder, removed with the object.
class TempDir {
  public:
    TempDir();
    // The same below the given folder.
    explicit TempDir(const std::filesystem::path& base);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Sets the modification time of every file below dir to a time long past.
void AgeFiles(const std::filesystem::path& dir);
// The names (relative to dir) of the files below dir written since AgeFiles.
std::set<std::string> WrittenFiles(const std::filesystem::path& dir);
// The names (relative to dir) of all files below dir.
std::set<std::string> AllFiles(const std::filesystem::path& dir);

// A copy of the demo plant in a temporary folder. Its files are dated long ago, so that a test
// can tell which files a program wrote.
class DemoCopy {
  public:
    DemoCopy();
    // The same below the given folder (see FolderOthersCanEnter).
    explicit DemoCopy(const std::filesystem::path& base);
    const std::filesystem::path& Path() const { return dir_.Path(); }
    std::string Main() const { return (Path() / "VokCfg.inf").string(); }
    // Files written since the copy, relative to the folder.
    std::set<std::string> Written() const { return WrittenFiles(Path()); }
    static std::filesystem::file_time_type LongAgo();

  private:
    TempDir dir_;
};

// A folder that every user may pass through (each folder on its way searchable by others), for
// files a test hands to another user: the temporary folder, else /tmp, /var/tmp or /dev/shm.
// Empty when there is none; whyNot then names the folders that are closed.
std::filesystem::path FolderOthersCanEnter(std::string* whyNot = nullptr);

std::string ReadFileBytes(const std::filesystem::path& p);
// Every file below dir (its name relative to dir) with its bytes.
std::map<std::string, std::string> FolderBytes(const std::filesystem::path& dir);
void WriteFileBytes(const std::filesystem::path& p, const std::string& bytes);

}  // namespace trovana::testing
