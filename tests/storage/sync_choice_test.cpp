/*
 * Checks how the chosen devices are kept as "SYNUP VOK[n]" lines at the end of the main file.
 * Writing replaces the earlier choice and leaves the lines before it untouched, and reading
 * returns the device numbers as text in file order.
 */
#include "storage/sync_choice.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace trovana {
namespace {

TEST(SyncChoice, FewerDevicesShortenTheFileWithoutNulBytes) {
    testing::TempDir dir;
    const auto main = dir.Path() / "VokCfg.inf";
    const std::string head = "# header\r\n1:[0]\r\n2:[Plant]\r\n3:[4]\r\n";
    testing::WriteFileBytes(main, head);
    ASSERT_TRUE(WriteSyncChoice(main, {"3", "7", "12"}));
    EXPECT_EQ(testing::ReadFileBytes(main),
              head + "SYNUP VOK[3]\r\nSYNUP VOK[7]\r\nSYNUP VOK[12]\r\n");
    EXPECT_EQ(ReadSyncChoice(main), (std::vector<std::string>{"3", "7", "12"}));

    // One device after three: the file has to become shorter, with no old lines or filler bytes
    // after the new end.
    ASSERT_TRUE(WriteSyncChoice(main, {"1"}));
    const std::string after = testing::ReadFileBytes(main);
    EXPECT_EQ(after, head + "SYNUP VOK[1]\r\n");
    EXPECT_EQ(after.find('\0'), std::string::npos);
}

TEST(SyncChoice, ReadsLinesWrittenWithLfAndWithoutClosingBracket) {
    testing::TempDir dir;
    const auto main = dir.Path() / "VokCfg.inf";
    // "xSYNUP" does not count because the keyword has to start the line, while the unclosed "[9"
    // at the end still gives "9".
    testing::WriteFileBytes(main, "1:[0]\nSYNUP VOK[3]\nxSYNUP VOK[4]\nSYNUP VOK[9");
    EXPECT_EQ(ReadSyncChoice(main), (std::vector<std::string>{"3", "9"}));
    EXPECT_TRUE(ReadSyncChoice(dir.Path() / "missing").empty());
    EXPECT_FALSE(WriteSyncChoice(dir.Path() / "missing", {"1"}));
}

TEST(SyncChoice, AFileWithoutLineEndGetsOneBeforeTheChoice) {
    EXPECT_EQ(WithSyncChoice("3:[1]", {"2"}), "3:[1]\r\nSYNUP VOK[2]\r\n");
    EXPECT_EQ(WithSyncChoice("", {}), "");
}

}  // namespace
}  // namespace trovana
