#include <gtest/gtest.h>

#include "model/checksum.h"
#include "model/document.h"
#include "test_support.h"

namespace trovana {
namespace {

class RecalcPcCrcTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testing::LoadGermanTexts());
        doc.SetConsole(&console);
        ASSERT_TRUE(doc.CreateAllTables());
        {
            auto m = doc.LockModel();
            m.glob().maxDevice = 3;
            m.glob().maxVehicleType = 3;
            for (unsigned n = 1; n <= 899; ++n) {
                CTabPrj* t = m.Table(n);
                t->mode = kModeUsed;
                t->SetTableLength(10, m.TableClass(n));
            }
        }
        doc.RecalcPcCrc(0, true);
        console.Clear();
    }
    CollectingConsole console;
    CTrovana3Doc doc;
};

TEST_F(RecalcPcCrcTest, ChangingOneSimpleTableReportsOnceWithDeviceZero) {
    {
        auto locked = doc.LockModel();
        locked.Table(80)->Data()[3] = 9;
    }
    EXPECT_FALSE(doc.IsModified());
    doc.RecalcPcCrc(0, false);
    EXPECT_EQ(console.Texts(),
              std::vector<std::string>{"Tabelle [80: Vok 0, Index 5]: Crc changed"});
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.Title(), "Trovana*");
    auto m = doc.LockModel();
    EXPECT_EQ(m.crcStore().Get(2, 5), m.Table(80)->pcCrc);
}

TEST_F(RecalcPcCrcTest, QuietRunReportsNothingAndVehicleTypeTablesNameTheType) {
    auto m = doc.LockModel();
    m.Table(29, 0, 2)->Data()[0] = 1;
    doc.RecalcPcCrc(m, 0, true);
    EXPECT_TRUE(console.Texts().empty());
    EXPECT_FALSE(doc.IsModified());
    // The quiet run has already taken the value 1 into the stored checksum, so the loud run needs
    // a different byte to find a change.
    m.Table(29, 0, 2)->Data()[0] = 2;
    doc.RecalcPcCrc(m, 0, false);
    EXPECT_EQ(console.Texts(),
              std::vector<std::string>{"Tabelle [698: Vok 0, Index 29, FzTyp 2]: Crc changed"});
}

TEST_F(RecalcPcCrcTest, UnusedTablesAndDevicesAboveTheMaximumCarryNoChecksum) {
    auto m = doc.LockModel();
    m.Table(22, 2, 0)->mode = 0;
    // Device 4 lies above maxDevice 3 and gets no checksum although SetUp marked its table as
    // used; device 3 is still in range.
    doc.RecalcPcCrc(m, 0, true);
    EXPECT_EQ(m.Table(22, 2, 0)->pcCrc, kNoChecksum);
    EXPECT_EQ(m.Table(0, 4, 0)->pcCrc, kNoChecksum);
    EXPECT_EQ(m.Table(0, 3, 0)->pcCrc, TableChecksum(m.Table(0, 3, 0)->Data()));
}

TEST_F(RecalcPcCrcTest, StoredZeroIsRecomputed) {
    auto m = doc.LockModel();
    m.Table(81)->pcCrc = 0;
    doc.RecalcPcCrc(m, 0, true);
    EXPECT_EQ(m.Table(81)->pcCrc, TableChecksum(m.Table(81)->Data()));
}

TEST_F(RecalcPcCrcTest, CombinedVehicleTypeValue) {
    auto m = doc.LockModel();
    uint16_t expected = 0xFFFF;
    for (unsigned f = 0; f <= 3; ++f) {
        expected = ChecksumStep(expected, static_cast<uint8_t>(m.Table(30, 0, f)->pcCrc));
    }
    EXPECT_EQ(m.crcStore().Get(1, 30), expected);
    EXPECT_EQ(m.crcStore().Get(3, 30), expected);

    // One type without a checksum makes the whole table 0xFFFF for every device.
    m.Table(30, 0, 2)->mode = 0;
    doc.RecalcPcCrc(m, 0, true);
    EXPECT_EQ(m.crcStore().Get(1, 30), kNoChecksum);
    EXPECT_EQ(m.crcStore().Get(2, 30), kNoChecksum);
}

TEST_F(RecalcPcCrcTest, OverlongTableIsShortenedWithItsMessages) {
    {
        auto locked = doc.LockModel();
        locked.Table(82)->SetTableLength(250, kClassPlain);
    }
    doc.RecalcPcCrc(82, false);
    EXPECT_EQ(console.Texts()[0], "Tabelle [82: Vok 0, Index 7, FzTyp 0]: Error: L\xE4nge=250");
    EXPECT_EQ(console.Texts()[1], "Try to set to 240 Bytes");
    auto m = doc.LockModel();
    EXPECT_EQ(m.Table(82)->Length(), 240);
    EXPECT_EQ(m.Table(82)->pcCrc, kNoChecksum);
}

TEST_F(RecalcPcCrcTest, OneTableSetsTheUsedBit) {
    auto m = doc.LockModel();
    CTabPrj* t = m.Table(83);
    t->mode = 0;
    t->Data()[0] = 5;
    // Asking for one number marks the table as used even from mode 0, whereas the full run gives
    // such a table kNoChecksum.
    doc.RecalcPcCrc(m, 83, false);
    EXPECT_EQ(t->mode & kModeUsed, kModeUsed);
    EXPECT_EQ(t->pcCrc, TableChecksum(t->Data()));
    EXPECT_EQ(console.Texts().size(), 1u);
}

TEST_F(RecalcPcCrcTest, LayoutBlockCoversAllFifteenRows) {
    auto m = doc.LockModel();
    CTabPrj* block = m.Table(21, 1, 0);
    block->SetTableLength(0, kClassLayout);
    doc.RecalcPcCrc(m, block == nullptr ? 0 : 96, true);
    const std::vector<uint8_t> zeros(240, 0);
    EXPECT_EQ(block->pcCrc, TableChecksum(zeros));
}

}  // namespace
}  // namespace trovana
