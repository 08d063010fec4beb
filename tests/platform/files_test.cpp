#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "test_support.h"

namespace trovana::platform {
namespace {

using trovana::testing::ReadFileBytes;
using trovana::testing::TempDir;
using trovana::testing::WriteFileBytes;

TEST(Files, ResolvesNamesIgnoringCase) {
    TempDir dir;
    std::filesystem::create_directory(dir.Path() / "Plant.Vok");
    WriteFileBytes(dir.Path() / "Plant.Vok" / "GLOBPRJ.INF", "x");
    EXPECT_EQ(ResolveCaseInsensitive(dir.Path(), "Plant.vok"), dir.Path() / "Plant.Vok");
    EXPECT_EQ(ResolvePathCaseInsensitive(dir.Path() / "plant.vok" / "GlobPrj.inf"),
              dir.Path() / "Plant.Vok" / "GLOBPRJ.INF");
    // Nothing matches: the writer's spelling.
    EXPECT_EQ(ResolveCaseInsensitive(dir.Path(), "vok_01.inf"), dir.Path() / "vok_01.inf");
    // Two matches are ambiguous: the exact spelling.
    WriteFileBytes(dir.Path() / "A.txt", "1");
    WriteFileBytes(dir.Path() / "a.TXT", "2");
    EXPECT_EQ(ResolveCaseInsensitive(dir.Path(), "A.TXT"), dir.Path() / "A.TXT");
}

TEST(Files, ReplaceKeepsTheOldFileWhenTheWriteFails) {
    TempDir dir;
    const auto file = dir.Path() / "GlobPrj.inf";
    ASSERT_TRUE(ReplaceFile(file, "old\r\n"));
    EXPECT_EQ(ReadFileBytes(file), "old\r\n");
    ASSERT_TRUE(ReplaceFile(file, "new\r\n"));
    EXPECT_EQ(ReadFileBytes(file), "new\r\n");
    if (::geteuid() != 0) {
        ::chmod(dir.Path().c_str(), 0555);  // no temporary file can be made
        EXPECT_FALSE(ReplaceFile(file, "lost"));
        ::chmod(dir.Path().c_str(), 0755);
        EXPECT_EQ(ReadFileBytes(file), "new\r\n");
    }
    EXPECT_FALSE(ReplaceFile(dir.Path() / "missing" / "x", "y"));
    // No temporary files are left behind.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Path()))
        ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(Files, AppendAndCopy) {
    TempDir dir;
    const auto log = dir.Path() / "VokLog.log";
    ASSERT_TRUE(AppendToFile(log, "a\r\n"));
    ASSERT_TRUE(AppendToFile(log, "b\r\n"));
    EXPECT_EQ(ReadFileBytes(log), "a\r\nb\r\n");
    ASSERT_TRUE(CopyFileBytes(log, dir.Path() / "copy"));
    EXPECT_EQ(ReadFileBytes(dir.Path() / "copy"), "a\r\nb\r\n");
    ASSERT_TRUE(CopyFileBytes(log, log));  // onto itself: untouched
    EXPECT_EQ(ReadFileBytes(log), "a\r\nb\r\n");
    EXPECT_FALSE(ReadWholeFile(dir.Path() / "none").has_value());
}

}  // namespace
}  // namespace trovana::platform
