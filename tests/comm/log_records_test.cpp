/*
 * Feeds hand-written event records to the log formatters and compares the returned text character
 * by character, padding included. The fixture loads the German texts first, because the
 * descriptions depend on them. The date formats are checked without it.
 */
#include "comm/log_records.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace trovana {
namespace {

using Record = std::array<uint8_t, kLogRecordBytes>;

class LogRecords : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(testing::LoadGermanTexts()); }
};

TEST_F(LogRecords, LinesOfTheEventTable) {
    struct Case {
        Record r;
        std::string description;
    };
    // Multi-byte values come low byte first: 3, 1 in the repeat record is 3 + 256 = 259. The state
    // 22113344h joins two such pairs, bytes 1 and 2 (2211h) and bytes 8 and 9 (3344h).
    const Case cases[] = {
        {{0x0B, 0x64, 0x00, 0x00, 0x05, 0x00, 0x00, 0x07, 0x2A, 0x00},
         "Fz_SendePosition:              FzNr  42 Pos 100"},
        {{253, 3, 1, 0, 0, 0, 0, 0, 0, 0}, "Last message repeat            259 times"},
        {{51, 0x11, 0x22, 4, 0, 0, 0, 0, 0x44, 0x33},
         "Modul_StateChanged:            ModNr  4 State 22113344h"},
        // The template of event 12 ends in a conversion without its letter.
        {{12, 0, 9, 0, 0, 0, 0, 0, 5, 0}, "Fz_SendeFehlernummer:          FzNr   5 Err  9"},
        {{250, 1, 2, 3, 0, 0, 0, 0, 0, 0}, "VokBoot"},
        {{13, 0xAB, 0xCD, 0xEF, 0, 0, 0, 0, 7, 0},
         "Unknown:                       Nr  7 Info efcdabh"},
        {{1, 0, 2, 3, 0, 0, 0, 0, 0x1F, 0},
         "FbSps_StateChanged:            FbNr 1Fh State  3 Err  2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LogRecordDescription(c.r), c.description) << int(c.r[0]);
}

TEST_F(LogRecords, WholeLineAndOverrunShowsCpZero) {
    const Record pos = {0x0B, 0x64, 0x00, 0x00, 0x05, 0x00, 0x00, 0x07, 0x2A, 0x00};
    EXPECT_EQ(LogRecordLine(pos, "18-12-2026 15:00:00.123"),
              "K 0Bh T      5 18-12-2026 15:00:00.123 Fz_SendePosition:              FzNr  42 "
              "Pos 100 CP 7\n");
    // Bytes 4 to 6 are the time, FFFFFFh = 16777215. Byte 7 holds 9, yet the line must end in CP
    // 0.
    const Record overrun = {254, 0, 0, 0, 0xFF, 0xFF, 0xFF, 9, 0, 0};
    EXPECT_EQ(LogRecordLine(overrun, "t"), "K FEh T 16777215 t Overrun CP 0\n");
}

TEST(LogTexts, DateFormats) {
    // The 4 appears in neither text, and 42 milliseconds is padded to 042.
    const platform::LocalDateTime t{2026, 12, 3, 9, 5, 7, 4, 42};
    EXPECT_EQ(LogTimeText(t), "03-12-2026 09:05:07.042");
    EXPECT_EQ(LogDateText(t), "03/12/2026 09:05:07");
}

}  // namespace
}  // namespace trovana
