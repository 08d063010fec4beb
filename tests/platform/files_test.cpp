/*
 * Checks the file helpers against real files in a temporary folder: lookups that ignore case,
 * replacing, appending, copying, and reading with a size limit. Each test makes its own folder, so
 * they share no files and may run in any order. The awkward cases are links, FIFOs and denied
 * permissions, where a helper has to report a status instead of waiting or touching another file.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/regular_file.h"
#include "test_support.h"

namespace trovana::platform {
namespace {

using trovana::testing::ReadFileBytes;
using trovana::testing::TempDir;
using trovana::testing::WriteFileBytes;

// A single match is found whatever its case, and the path variant corrects the folder and the file
// name alike.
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
    // Needs a file system that tells A.txt from a.TXT. Neither is the name asked for, so the
    // requested A.TXT comes back although no such file exists.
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
    // Root may write in a folder of mode 0555, so this failure can only be provoked as another
    // user.
    if (::geteuid() != 0) {
        ::chmod(dir.Path().c_str(), 0555);  // no temporary file can be made
        EXPECT_FALSE(ReplaceFile(file, "lost"));
        ::chmod(dir.Path().c_str(), 0755);
        EXPECT_EQ(ReadFileBytes(file), "new\r\n");
    }
    EXPECT_FALSE(ReplaceFile(dir.Path() / "missing" / "x", "y"));
    // No temporary files are left behind.
    int entries = 0;
    // The iterator lists hidden names too, so a leftover temporary file would raise the count
    // above the one entry, GlobPrj.inf.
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
    // Without a check for the same file, opening the target for writing could empty the source
    // before it is read.
    ASSERT_TRUE(CopyFileBytes(log, log));  // onto itself: untouched
    EXPECT_EQ(ReadFileBytes(log), "a\r\nb\r\n");
    EXPECT_FALSE(ReadWholeFile(dir.Path() / "none").has_value());
}

// The limit is 10 bytes: the 5 of small pass, the 11 of large are one too many. Links are followed
// and their target is judged, so to-small is read while zero and to-fifo are refused.
TEST(Files, OnlyRegularFilesWithinTheLimitAreRead) {
    TempDir dir;
    const auto p = [&](const char* name) { return dir.Path() / name; };
    WriteFileBytes(p("small"), "12345");
    WriteFileBytes(p("large"), std::string(11, 'x'));
    ASSERT_EQ(::mkfifo(p("fifo").c_str(), 0644), 0);  // opening it would wait for a writer
    std::filesystem::create_symlink("/dev/zero", p("zero"));
    std::filesystem::create_symlink(p("fifo"), p("to-fifo"));
    std::filesystem::create_symlink(p("small"), p("to-small"));
    std::filesystem::create_symlink(p("gone"), p("dangling"));
    std::filesystem::create_directory(p("folder"));
    const struct {
        const char* name;
        FileReadStatus status;
        const char* problem;
    } cases[] = {
        {"small", FileReadStatus::Read, "was read"},
        {"to-small", FileReadStatus::Read, "was read"},
        {"large", FileReadStatus::TooLarge, "is larger than 10 bytes"},
        {"fifo", FileReadStatus::NotRegular, "is not a regular file"},
        {"to-fifo", FileReadStatus::NotRegular, "is not a regular file"},
        {"zero", FileReadStatus::NotRegular, "is not a regular file"},
        {"folder", FileReadStatus::NotRegular, "is not a regular file"},
        {"dangling", FileReadStatus::Missing, "does not exist"},
        {"none", FileReadStatus::Missing, "does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FileRead r = ReadRegularFile(p(c.name), 10);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(FileReadProblem(r, 10), c.problem);
        // A refused file yields no bytes, so a caller cannot take a part for the whole.
        EXPECT_EQ(r.bytes, c.status == FileReadStatus::Read ? "12345" : "");
    }
    EXPECT_FALSE(ReadWholeFile(p("zero")).has_value());
    if (::geteuid() != 0) {
        ::chmod(p("small").c_str(), 0200);
        // Mode 0200 leaves no read permission, and the problem text then carries the system's
        // reason.
        const FileRead denied = ReadRegularFile(p("small"), 10);
        EXPECT_EQ(FileReadProblem(denied, 10), "cannot be read (Permission denied)");
    }
}

// A link at the log's path would lead the append into another file. The result is Link instead,
// and outside.log keeps its bytes.
TEST(Files, AppendingNeverFollowsALinkInTheFilesPlace) {
    TempDir dir;
    const auto outside = dir.Path() / "outside.log";
    WriteFileBytes(outside, "theirs\n");
    const auto log = dir.Path() / "VokLog.log";
    std::filesystem::create_symlink(outside, log);
    EXPECT_EQ(AppendWithoutFollowing(log, "ours\n"), AppendResult::Link);
    EXPECT_FALSE(AppendToFile(log, "ours\n"));
    EXPECT_EQ(AppendProblem(AppendResult::Link),
              "is a symbolic link, which is not followed for appending");
    EXPECT_EQ(ReadFileBytes(outside), "theirs\n");
    const auto fifo = dir.Path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);  // no reader: a blocking open would wait
    EXPECT_EQ(AppendWithoutFollowing(fifo, "x"), AppendResult::NotRegular);
    EXPECT_EQ(AppendWithoutFollowing(dir.Path() / "new.log", "a"), AppendResult::Appended);
}

}  // namespace
}  // namespace trovana::platform
