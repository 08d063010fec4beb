#pragma once
// Shared by the export tests: a project in memory that lies in a temporary folder, table files
// written by hand, golden files and a fixed clock.

#include <filesystem>
#include <string>
#include <vector>

#include "layout_fixture.h"
#include "test_support.h"

namespace trovana::testing {

class ExportProject : public LayoutProject {
  public:
    explicit ExportProject(int maxDevice = 3, int blocks = 4);
    ~ExportProject();

    std::filesystem::path Base() const { return dir.Path(); }
    std::filesystem::path ProjectDir() const { return dir.Path() / "Plant.vok"; }
    std::filesystem::path DocDir() const { return dir.Path() / "Doc"; }
    std::filesystem::path SclDir() const { return dir.Path() / "Scl"; }
    // A table file as the project writer lays it out: mode line, length, data lines 20.. of
    // 16 fields each.
    void WriteTableFile(const std::string& name, int mode, const std::vector<int>& bytes);
    void WriteTextFile(const std::string& name, const std::string& text);

    TempDir dir;
};

// The file's bytes with the build's maker lines in place of "@NOTICE@" and "@AUTHOR@".
std::string Golden(const std::string& name);
// Compares with the golden file. With TROVANA_UPDATE_GOLDEN=1 in the environment it writes the
// golden file instead (review the difference before committing it).
void ExpectGolden(const std::string& actual, const std::string& name);
// Lines of a CRLF text; a bare line feed fails the test.
std::vector<std::string> CrlfLines(const std::string& bytes);

}  // namespace trovana::testing
