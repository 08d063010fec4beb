#pragma once

#include <filesystem>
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
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};

std::string ReadFileBytes(const std::filesystem::path& p);
void WriteFileBytes(const std::filesystem::path& p, const std::string& bytes);

}  // namespace trovana::testing
