/*
 * Converts between Windows-1252 and UTF-8 in both directions; text that Windows-1252 cannot hold,
 * or malformed UTF-8, must give an empty optional.
 */
#include "text/win1252.h"

#include <gtest/gtest.h>

namespace trovana {
namespace {

TEST(Win1252, EveryByteRoundTrips) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    // Includes the NUL byte and the five values Windows-1252 leaves undefined, which must survive
    // too.
    const std::string utf8 = Win1252ToUtf8(all);
    const auto back = Utf8ToWin1252(utf8);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, all);
}

TEST(Win1252, KnownCharacters) {
    EXPECT_EQ(Win1252ToUtf8("\xE4\xDF\x80"), "\xC3\xA4\xC3\x9F\xE2\x82\xAC");  // ä ß €
    EXPECT_EQ(Utf8ToWin1252("\xC3\x9C"), std::optional<std::string>("\xDC"));  // Ü
}

TEST(Win1252, RefusesWhatItCannotHold) {
    EXPECT_FALSE(Utf8ToWin1252("\xE2\x9C\x93").has_value());      // check mark
    EXPECT_FALSE(Utf8ToWin1252("\xF0\x9F\x98\x80").has_value());  // emoji
    EXPECT_FALSE(Utf8ToWin1252("\xC3").has_value());              // cut sequence
    // 0x28 lies outside 0x80 to 0xBF, so it cannot continue the sequence.
    EXPECT_FALSE(Utf8ToWin1252("\xC3\x28").has_value());          // bad continuation
}

}  // namespace
}  // namespace trovana
