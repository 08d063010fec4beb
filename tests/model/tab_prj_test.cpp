#include "model/tab_prj.h"

#include <gtest/gtest.h>

#include "model/catalogue.h"

namespace trovana {
namespace {

TEST(ModeText, OrderOfAssignments) {
    struct Case {
        uint8_t mode;
        uint32_t up;
        const char* text;
    };
    const Case cases[] = {
        {0x00, 0, "Not used"},    {0x00, 1, "Not used"}, {0x01, 0, "Used"},
        {0x07, 0, "Blocked"},     {0x07, 1, "Blocked"},  {0x05, 0, "Autosync"},
        {0x05, 1, "Autosync/Up"}, {0x11, 0, "Download"}, {0x21, 0, "Upload"},
        {0x35, 0, "Upload"},      {0x03, 0, "Blocked"},
    };
    for (const auto& c : cases) {
        CTabPrj t;
        t.mode = c.mode;
        t.autoSyncUp = c.up;
        EXPECT_EQ(t.ModeText(), c.text) << int(c.mode) << "/" << c.up;
    }
}

TEST(SetTableLength, ClassTransitionsKeepTheCommonPrefix) {
    CTabPrj t;
    EXPECT_EQ(t.SetTableLength(20, kClassPlain), 20);
    for (int i = 0; i < 20; ++i)
        t.Data()[i] = static_cast<uint8_t>(i + 1);
    const uint32_t gen = t.DataGeneration();

    // Same length: nothing changes, not even the data block.
    EXPECT_EQ(t.SetTableLength(20, kClassPlain), 20);
    EXPECT_EQ(t.DataGeneration(), gen);

    // Longer: old bytes stay, the rest is zero.
    EXPECT_EQ(t.SetTableLength(32, kClassDevicePlain), 32);
    EXPECT_EQ(t.storageKind, 3);
    EXPECT_NE(t.DataGeneration(), gen);
    EXPECT_EQ(t.Data()[19], 20);
    EXPECT_EQ(t.Data()[31], 0);

    // To a layout block: always 240 bytes, rows addressable, the prefix kept.
    EXPECT_EQ(t.SetTableLength(0, kClassLayout), 240);
    EXPECT_EQ(t.storageKind, 2);
    EXPECT_EQ(t.Row(0)[0], 1);
    EXPECT_EQ(t.Row(14).size(), 16u);
    EXPECT_TRUE(t.Row(15).empty());

    // A layout block that becomes class 3 at equal length keeps its bytes.
    EXPECT_EQ(t.SetTableLength(240, kClassDevicePlain), 240);
    EXPECT_EQ(t.Data()[0], 1);

    // Parameter table: always 188.
    EXPECT_EQ(t.SetTableLength(5, kClassParam), 188);
    EXPECT_EQ(t.Length(), 188);

    // Zero releases.
    EXPECT_EQ(t.SetTableLength(0, kClassPlain), 0);
    EXPECT_FALSE(t.HasData());
    EXPECT_TRUE(t.Row(0).empty());
}

TEST(SetTableLength, ReleaseClearsLength) {
    CTabPrj t;
    t.SetTableLength(0, kClassLayout);
    t.ReleaseTableData(kClassLayout);
    EXPECT_EQ(t.Length(), 0);
    EXPECT_TRUE(t.Data().empty());
}

}  // namespace
}  // namespace trovana
