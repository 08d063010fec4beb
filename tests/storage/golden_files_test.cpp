// Every kind of project file byte for byte: Windows line ends, trailing blanks, Windows-1252.
#include <gtest/gtest.h>

#include <cstdlib>

#include "storage/project.h"
#include "storage_fixture.h"
#include "test_support.h"

namespace trovana {
namespace {

namespace fs = std::filesystem;
using testing::ReadFileBytes;

fs::path GoldenDir() {
    // Without the variable the path is relative, so the tests must then run from the top of the
    // source tree.
    const char* src = std::getenv("TROVANA_SOURCE_DIR");
    return fs::path(src ? src : ".") / "tests" / "storage" / "golden";
}

// The first line carries the maker's notice, a build setting: it is checked apart.
std::string AfterFirstLine(const std::string& bytes, const char* year) {
    const size_t end = bytes.find("\r\n");
    EXPECT_NE(end, std::string::npos);
    // Although the first line is left out of the comparison, it must still begin with # and name
    // the expected year.
    const std::string first = bytes.substr(0, end);
    EXPECT_EQ(first.front(), '#');
    EXPECT_NE(first.find(year), std::string::npos) << first;
    return bytes.substr(end + 2);
}

TEST(GoldenFiles, SavedProjectMatchesByteForByte) {
    ASSERT_TRUE(testing::LoadGermanTexts());
    // The header lines hold the saving time, so a moving clock would change the bytes from run to
    // run.
    testing::UseFixedClock();
    testing::TempDir dir;
    CTrovana3Doc doc;
    testing::FillSmallProject(doc, dir.Path());
    ASSERT_TRUE(SaveProject(doc));

    const fs::path project = dir.Path() / "Plant.vok";
    // The third column is the year the first line must show: 2008 for Vok_07.TXa, 2009 for the
    // others.
    const struct {
        fs::path file;
        const char* golden;
        const char* year;
    } cases[] = {
        {dir.Path() / "VokCfg.inf", "VokCfg.inf", "2009"},
        {project / "GlobPrj.inf", "GlobPrj.inf", "2009"},
        {project / "vok_07.inf", "vok_07.inf", "2009"},
        {project / "00_05_00.tab", "00_05_00.tab", "2009"},  // 20 bytes
        {project / "07_00_00.tab", "07_00_00.tab", "2009"},  // device parameter table
        {project / "07_21_00.tab", "07_21_00.tab", "2009"},  // layout block
        {project / "00_30_12.tab", "00_30_12.tab", "2009"},  // AutoSync/Up, editor geometry
        {project / "IpConfig.tab", "IpConfig.tab", "2009"},
        {project / "Vok_07.TXa", "Vok_07.TXa", "2008"},
    };
    const char* update = std::getenv("TROVANA_WRITE_GOLDEN");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        const std::string actual = ReadFileBytes(c.file);
        // With TROVANA_WRITE_GOLDEN set to a folder, each file is stored there as the new golden
        // file and nothing is compared, so such a run says nothing about correctness.
        if (update) {
            testing::WriteFileBytes(fs::path(update) / c.golden, actual);
            continue;
        }
        const std::string golden = ReadFileBytes(GoldenDir() / c.golden);
        // An empty golden file ends the whole test, not just this case, before it can be compared.
        ASSERT_FALSE(golden.empty());
        EXPECT_EQ(AfterFirstLine(actual, c.year), AfterFirstLine(golden, c.year));
    }
}

}  // namespace
}  // namespace trovana
