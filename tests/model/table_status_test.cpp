// The rules of the table status lists: the rows of the three lists, the checks before a table
// opens in the editor, who may change a table, and the mode selector's effects.
#include <gtest/gtest.h>

#include "model/mode_choice.h"
#include "model/sync_judgement.h"
#include "model/table_status.h"

namespace trovana {
namespace {

class TableStatusTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(doc.CreateAllTables());
        auto m = doc.LockModel();
        m.glob().maxDevice = 3;
        m.glob().maxVehicleType = 2;
        m.glob().tables[5] = {"Abstand", kModeUsed | kModeAutosync, 32, 4, 0, 0};
        m.glob().tables[6] = {"Hub", kModeUsed, 32, 4, 0, 1};
        m.glob().tables[22] = {"Geschw.", kModeUsed, 16, 2, 0, 0};
        m.glob().tables[29] = {"Fz", kModeUsed, 8, 2, 0, 0};
        m.Table(5, 0, 0)->mode = kModeUsed | kModeAutosync;
        m.Table(5, 0, 0)->pcCrc = 0x1234;
        m.Table(6, 0, 0)->mode = kModeUsed;
        m.Table(6, 0, 0)->autoSyncUp = 1;
        m.Table(22, 2, 0)->mode = kModeUsed | kModeBlocked;
        m.Table(22, 2, 0)->pcCrc = 0x2222;
        m.Table(29, 0, 1)->pcCrc = 0x2901;
        m.Vok(2)->deviceCrc[5] = 0x1234;
        m.Vok(2)->deviceCrc[22] = 0xAAAA;
        m.Vok(2)->deviceCrc[29] = 0x9999;
        m.Vok(2)->vehicleTypeCrc[0][1] = 0x2901;
        m.crcStore().Set(2, 29, 0x7777);
    }
    std::vector<TableStatusRow> Rows(StatusList list, unsigned device, unsigned type = 0) {
        auto m = doc.LockModel();
        return TableStatusRows(m, list, device, type);
    }
    CTrovana3Doc doc;
};

// A row's index depends on the list. The global list starts at table 1, so table 5 is row 4; the
// device list has table 0 first and goes on from 21, so table 22 is row 2.
TEST_F(TableStatusTest, RowsShowTheStoredTablesOfTheDeviceAndVehicleType) {
    const auto global = Rows(StatusList::Global, 2);
    ASSERT_EQ(global.size(), 20u);
    const TableStatusRow& t5 = global[4];
    EXPECT_EQ(t5.table, 5u);
    EXPECT_EQ(t5.catalogue, 80);
    EXPECT_EQ(t5.texts[0], "5");
    EXPECT_EQ(t5.texts[1], "Abstand");
    EXPECT_EQ(t5.texts[2], "Autosync");
    EXPECT_EQ(t5.texts[3], "0x1234");
    EXPECT_EQ(t5.texts[4], "0x1234");
    EXPECT_EQ(t5.itemValue, uint32_t{kModeUsed | kModeAutosync});
    EXPECT_FALSE(t5.checksumsDiffer);
    // AutoSync/Up replaces the mode bits in the global list; an undefined type greys the row.
    EXPECT_EQ(global[5].itemValue, kItemAutoSyncUp);
    EXPECT_EQ(global[6].itemValue, kItemUndefinedType);

    const auto device = Rows(StatusList::Device, 2);
    ASSERT_EQ(device.size(), 9u);
    EXPECT_EQ(device[0].table, 0u);
    EXPECT_EQ(device[0].catalogue, 2);
    EXPECT_EQ(device[0].texts[0], " 0");
    EXPECT_EQ(device[0].itemValue, 0u);  // table 0 is never greyed for its type
    const TableStatusRow& t22 = device[2];
    EXPECT_EQ(t22.texts[0], "22");
    EXPECT_EQ(t22.texts[2], "Blocked");
    EXPECT_EQ(t22.texts[4], "0xAAAA");
    EXPECT_TRUE(t22.checksumsDiffer);  // changed inside the device
    EXPECT_EQ(device[3].itemValue, kItemUndefinedType);

    const auto types = Rows(StatusList::VehicleType, 2, 1);
    ASSERT_EQ(types.size(), 4u);
    EXPECT_EQ(types[0].catalogue, CatalogueNumber(29, 0, 1));
    EXPECT_EQ(types[0].texts[4], "0x2901");  // the device's checksum for this vehicle type
    EXPECT_EQ(types[0].texts[5], "0x7777");  // the combined PC checksum of the store
    EXPECT_EQ(types[0].texts[6], "0x9999");  // the device's checksum of the whole table
    // The mark compares the checksums of this one vehicle type, 0x2901 on both sides. The pair
    // 0x7777 and 0x9999 differs and still sets no mark.
    EXPECT_FALSE(types[0].checksumsDiffer);
}

TEST_F(TableStatusTest, RowsWithoutAStoredTableShowDashes) {
    // Device 0: table 0 and the per-device tables name no table.
    for (const TableStatusRow& row : Rows(StatusList::Device, 0)) {
        EXPECT_EQ(row.catalogue, 0);
        for (const std::string& text : row.texts)
            EXPECT_EQ(text, "-");
    }
    // A vehicle type beyond 50 and a device beyond 75 as well.
    EXPECT_EQ(Rows(StatusList::VehicleType, 2, 51)[0].texts[3], "-");
    EXPECT_EQ(Rows(StatusList::Global, 76)[0].texts[1], "-");
    // The global tables belong to no device, yet show device 0's record without marks.
    const auto global = Rows(StatusList::Global, 0);
    EXPECT_EQ(global[4].catalogue, 80);
    EXPECT_FALSE(global[4].checksumsDiffer);
}

// The PC's value comes first and the order matters: 0x1234 against kNoChecksum from the device
// differs, kNoChecksum on the PC against 0x4321 does not. A device value of 0xAAAA differs even
// when the PC has no checksum.
TEST(TableStatusRules, ChecksumsDiffer) {
    const struct {
        uint16_t pc, device;
        bool differ;
    } cases[] = {
        {0x1234, 0x1234, false},      {0x1234, 0x4321, true},      {0x1234, kNoChecksum, true},
        {kNoChecksum, 0x4321, false}, {kNoChecksum, 0xAAAA, true}, {0x1234, 0xAAAA, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChecksumsDiffer(c.pc, c.device), c.differ) << c.pc << " " << c.device;
}

// Types 0 and 13 count as undefined. For the types that open directly, the header must suit the
// type and the rest must divide evenly: 21 bytes less a header of 2 leave 19, odd for type 7, and
// 22 less 3 leave 19, no multiple of three for type 11.
TEST(TableStatusRules, OpeningChecksTheValueLayout) {
    const struct {
        uint8_t type;
        unsigned bytes, header;
        OpenCheck expected;
    } cases[] = {
        {0, 32, 0, OpenCheck::Undefined},
        {13, 32, 0, OpenCheck::Undefined},
        {1, 240, 0, OpenCheck::AskHexadecimal},
        {12, 188, 0, OpenCheck::AskHexadecimal},
        {2, 7, 1, OpenCheck::Open},
        {3, 7, 3, OpenCheck::Open},
        {4, 20, 2, OpenCheck::Open},
        {5, 20, 3, OpenCheck::HeaderNotFitting},
        {7, 21, 2, OpenCheck::LengthNotEven},
        {8, 21, 3, OpenCheck::Open},
        {11, 22, 3, OpenCheck::LengthNotByThree},
        {10, 21, 2, OpenCheck::HeaderNotFitting},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CheckTableOpening(c.type, c.bytes, c.header), c.expected)
            << int(c.type) << " " << c.bytes << " " << c.header;
    }
}

TEST(TableStatusRules, AccessLevelFollowsTheReleaseFlagOfTheTable) {
    CGlobPrj glob;
    glob.releaseFlags[4] = 1;  // entry k releases table k + 1
    EXPECT_EQ(TableAccessLevel(glob, 5), kAccessLevelUser);
    // Table 4 would be released by entry 3, which is not set. Table 0 has no entry at all, since k
    // + 1 cannot be 0.
    EXPECT_EQ(TableAccessLevel(glob, 4), kAccessLevelAdmin);
    EXPECT_EQ(TableAccessLevel(glob, 0), kAccessLevelAdmin);
    // Type 0 means undefined for other tables, but table 0 still counts as a parameter table.
    glob.tables[0].type = 0;
    EXPECT_EQ(EffectiveTableType(glob, 0), kTypeParamTable);
}

// Not Used and Used start afresh: 0x05 becomes 0x00 and 0x25 becomes 0x01. The others change
// single bits: Blocked adds 0x02, Download 0x10 and Upload 0x20. Download on an unused table also
// marks it used, so 0x00 becomes 0x11.
TEST(ModeChoiceRules, AChoiceAddsToTheStoredMode) {
    const struct {
        uint8_t mode;
        uint8_t choice;
        uint8_t mode2;
        uint32_t flag;
        uint8_t retries;
    } cases[] = {
        {0x05, kChoiceNotUsed, 0x00, 0, 0},  {0x25, kChoiceUsed, 0x01, 0, 0},
        {0x05, kChoiceBlocked, 0x07, 0, 0},  {0x07, kChoiceUnblocked, 0x05, 0, 0},
        {0x01, kChoiceAutoSync, 0x05, 0, 0}, {0x01, kChoiceAutoSyncUp, 0x05, 1, 0},
        {0x05, kChoiceDownload, 0x15, 0, 3}, {0x05, kChoiceUpload, 0x25, 0, 3},
        {0x00, kChoiceDownload, 0x11, 0, 3},
    };
    for (const auto& c : cases) {
        CTabPrj table;
        table.mode = c.mode;
        // Starts at 1 so that an expected 0 proves the choice cleared it.
        table.autoSyncUp = 1;
        ApplyModeChoice(table, c.choice);
        EXPECT_EQ(table.mode, c.mode2) << int(c.choice);
        EXPECT_EQ(table.autoSyncUp, c.flag) << int(c.choice);
        EXPECT_EQ(table.retryCounter, c.retries) << int(c.choice);
    }
}

// With several bits set the strongest wins: 0x35 holds both the Download and the Upload bit and
// gives Upload, 0x37 adds the blocked bit and gives Blocked. In 0x101 the bit above the low byte
// does not count.
TEST(ModeChoiceRules, PreselectionFromTheItemValue) {
    auto text = [](uint32_t item) {
        return std::string(kModeChoices[PreselectedModeChoice(item)].text);
    };
    EXPECT_EQ(text(0), "Not Used");
    EXPECT_EQ(text(0x01), "Used");
    EXPECT_EQ(text(0x05), "AutoSync");
    EXPECT_EQ(text(0x15), "Download");
    EXPECT_EQ(text(0x35), "Upload");
    EXPECT_EQ(text(0x80), "AutoSync/Up");
    EXPECT_EQ(text(0x37), "Blocked");
    EXPECT_EQ(text(0x101), "Used");
}

// The number after the list is the row, not the table: row 2 of the device list is table 22, row 0
// of the vehicle type list is table 29. maxDevice is 3, so device 3 is the last one accepted.
TEST_F(TableStatusTest, AChoiceChangesTheSelectedDevicesTable) {
    auto m = doc.LockModel();
    // No device selected, or one beyond the project: nothing changes.
    EXPECT_FALSE(ApplyModeChoice(m, StatusList::Device, 2, 0, 0, kChoiceBlocked));
    EXPECT_FALSE(ApplyModeChoice(m, StatusList::Device, 2, 4, 0, kChoiceBlocked));
    EXPECT_TRUE(ApplyModeChoice(m, StatusList::Device, 0, 3, 0, kChoiceBlocked));
    EXPECT_EQ(m.Table(0, 3, 0)->mode & kModeBlocked, kModeBlocked);
    EXPECT_TRUE(ApplyModeChoice(m, StatusList::VehicleType, 0, 1, 2, kChoiceUpload));
    EXPECT_EQ(m.Table(29, 0, 2)->mode, kModeUsed | kModeUpload);
    EXPECT_EQ(m.Table(29, 0, 1)->mode, 0);
}

}  // namespace
}  // namespace trovana
