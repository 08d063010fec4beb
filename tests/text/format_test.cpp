#include "text/format.h"

#include <gtest/gtest.h>

namespace trovana {
namespace {

TEST(FormatText, ConversionsOfTheCatalogue) {
    struct Case {
        const char* tmpl;
        std::string expected;
        std::string got;
    };
    const Case cases[] = {
        {"Tabelle [%d: Vok %d, Index %d]: Crc changed", "Tabelle [80: Vok 0, Index 5]: Crc changed",
         FormatText("Tabelle [%d: Vok %d, Index %d]: Crc changed", {80, 0, 5})},
        {"%-30s Nr %2u Info %02x%02x%02xh", "Fahrzeug                       Nr  7 Info 0a00ffh",
         FormatText("%-30s Nr %2u Info %02x%02x%02xh", {"Fahrzeug", 7u, 10, 0, 255})},
        {"%04X", "00AF", FormatText("%04X", {0xAF})},
        {"%02X", "1234", FormatText("%02X", {0x1234})},
        {"%3u|%-3u|%03d", "  5|5  |-05", FormatText("%3u|%-3u|%03d", {5, 5, -5})},
        {"Ist: %ld (Min: %d)", "Ist: -12 (Min: 300)",
         FormatText("Ist: %ld (Min: %d)", {-12L, 300})},
        {"%lu", "4294967295", FormatText("%lu", {0xFFFFFFFFu})},
        {"%d", "-1", FormatText("%d", {0xFFFFFFFFu})},
        {"100%%", "100%", FormatText("100%%", {})},
        {"L\xE4nge=%d", "L\xE4nge=3", FormatText("L\xE4nge=%d", {3})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.tmpl;
}

TEST(FormatText, BrokenOrForeignTemplatesNeverFail) {
    // A conversion cut off by the end of the template prints as unsigned of its width.
    EXPECT_EQ(FormatText("Err %2", {7}), "Err  7");
    // Missing arguments print nothing, extra ones are ignored.
    EXPECT_EQ(FormatText("%d-%d-%s", {1}), "1--");
    EXPECT_EQ(FormatText("%d", {1, 2, 3}), "1");
    // Unknown conversions print literally and consume nothing.
    EXPECT_EQ(FormatText("%n%p%5.1f %d", {4}), "%n%p%5.1f 4");
    // A string where a number is expected prints nothing; a number for %s prints its digits.
    EXPECT_EQ(FormatText("[%d][%s]", {"x", 12}), "[][12]");
    EXPECT_EQ(FormatText("%", {1}), "1");
    EXPECT_EQ(FormatText("%99999999999d", {1}).size(), 1000u);
}

}  // namespace
}  // namespace trovana
