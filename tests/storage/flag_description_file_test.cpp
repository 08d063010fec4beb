// The descriptions of the flags bits: codes, value texts, the file's lines and its creation.
#include "storage/flag_description_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "storage/export_common.h"
#include "test_support.h"

namespace trovana {
namespace {

using ::testing::ElementsAre;

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(FlagTexts, CodesValuesAndCells) {
    std::vector<std::string> codes;
    for (int bit = 0; bit < kFlagBits; ++bit)
        codes.push_back(FlagBitCode(bit));
    EXPECT_THAT(
        codes, ElementsAre("0x01h", "0x02h", "0x04h", "0x08h", "0x10h", "0x20h", "0x40h", "0x80h"));
    EXPECT_EQ(FlagValueText(0), "00h");
    EXPECT_EQ(FlagValueText(5), "05h");
    EXPECT_EQ(FlagValueText(165), "A5h");
    struct Case {
        const char* cell;
        uint8_t value;
    };
    for (const Case c : {Case{"05h", 5}, Case{"A5h", 0xA5}, Case{"a5", 0xA5}, Case{"7", 7},
                         Case{"5xh", 5}, Case{"zz", 0}, Case{"", 0}, Case{"123h", 0x12}}) {
        EXPECT_EQ(ReadFlagsText(c.cell), c.value) << c.cell;
    }
}

TEST(FlagTexts, FileTextAndItsReading) {
    FlagDescriptions d;
    d[0] = "Kopplung";
    d[7] = "Weiche";
    const platform::LocalDateTime when{2026, 12, 17, 9, 5, 0, 4, 0};
    const std::string text = FlagDescriptionText(d, when);
    EXPECT_EQ(text, "# Generated from Trovana software\r\n# " + std::string(ExportNotice()) +
                        "\r\n# Seved: Thursday, December 17, 2026\r\n\r\nFlags\r\n\r\n"
                        "0x01h Kopplung\r\n0x02h \r\n0x04h \r\n0x08h \r\n0x10h \r\n0x20h \r\n"
                        "0x40h \r\n0x80h Weiche\r\n");
    EXPECT_EQ(ParseFlagDescriptions(text), d);

    // Lines shorter than seven characters or not starting with "0x" are passed over; a later
    // line for a bit wins; the codes compare case-sensitively.
    const FlagDescriptions read = ParseFlagDescriptions(
        "0x01h A\n0x02h\n0x04h Erst\r\n0x04h Zweit\n0X08h nein\n0x10H nein\n x20h nein\n"
        "0x80hX davor");
    EXPECT_EQ(read[0], "A");
    EXPECT_EQ(read[1], "");
    EXPECT_EQ(read[2], "Zweit");
    EXPECT_EQ(read[3], "");
    EXPECT_EQ(read[4], "");
    EXPECT_EQ(read[7], " davor");  // the sixth character is skipped, whatever it is
}

TEST(FlagTexts, MissingFileIsCreatedWithTheDefaultAndSavedAsGiven) {
    testing::TempDir dir;
    const auto path = dir.Path() / "AnlagenFlags.txd";
    const FlagDescriptions first = LoadFlagDescriptions(dir.Path());
    EXPECT_EQ(first[0], "Kopplung");
    EXPECT_THAT(ReadAll(path), ::testing::HasSubstr("\r\n0x01h Kopplung\r\n0x02h \r\n"));

    FlagDescriptions edited = first;
    edited[0] = "";  // no default on saving
    edited[3] = "Halt";
    ASSERT_TRUE(SaveFlagDescriptions(dir.Path(), edited));
    EXPECT_EQ(LoadFlagDescriptions(dir.Path()), edited);

    // A file spelt in another case is the project's file.
    std::filesystem::rename(path, dir.Path() / "anlagenflags.TXD");
    EXPECT_EQ(LoadFlagDescriptions(dir.Path())[3], "Halt");
    EXPECT_FALSE(std::filesystem::exists(path));
}

// Only the descriptions that changed are rewritten: a long one, foreign lines, a bit given twice
// and the lines' own ends stay as they were read.
TEST(FlagTexts, ChangedDescriptionsOnlyRewriteTheirLines) {
    const std::string longText(300, 'x');
    const std::string file =
        "# Generated\r\n# Seved: Monday, May 01, 2000\r\n\r\nFlags\r\n"
        "# eigene Zeile\r\n0x01h " +
        longText +
        "\r\n0x02h alt\r\n"
        "0x02h neuer\n0x04h Halt\xE4\r\n";
    const FlagDescriptions read = ParseFlagDescriptions(file);
    EXPECT_EQ(read[0], longText);
    EXPECT_EQ(read[1], "neuer");
    const platform::LocalDateTime when{2027, 1, 3, 8, 0, 0, 0, 0};
    FlagDescriptions edited = read;
    edited[1] = "zwei";
    edited[5] = "neu";
    const std::string out = ChangedFlagDescriptionText(file, read, edited, when);
    EXPECT_EQ(out,
              "# Generated\r\n# Seved: Sunday, January 03, 2027\r\n\r\nFlags\r\n"
              "# eigene Zeile\r\n0x01h " +
                  longText +
                  "\r\n0x02h alt\r\n"
                  "0x02h zwei\n0x04h Halt\xE4\r\n0x20h neu\r\n");
    EXPECT_EQ(ParseFlagDescriptions(out), edited);
}

}  // namespace
}  // namespace trovana
