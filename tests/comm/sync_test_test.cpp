#include "comm/sync_test.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace trovana {
namespace {

class SyncTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testing::LoadGermanTexts());
        ASSERT_TRUE(doc.CreateAllTables());
        auto m = doc.LockModel();
        m.glob().maxDevice = 5;
        m.glob().maxVehicleType = 2;
        report.reportFlag = true;
    }
    // A used autosync table with PC checksum 0x1234; the device reports `deviceCrc`.
    void Plain(unsigned t, unsigned d, uint16_t deviceCrc, uint32_t up = 0) {
        auto m = doc.LockModel();
        CTabPrj& tab = *m.Table(t, d, 0);
        tab.mode = kModeUsed | kModeAutosync;
        tab.pcCrc = 0x1234;
        tab.autoSyncUp = up;
        m.Vok(4)->deviceCrc[t] = deviceCrc;
    }
    void Run() { RunSyncTest(doc, shared, report, &console, 4); }
    // The model for one statement; the test takes the lock itself.
    ModelAccess Model() { return doc.LockModel(); }
    CTabPrj TableNow(unsigned t, unsigned d, unsigned f = 0) {
        auto locked = Model();
        return *locked.Table(t, d, f);
    }

    CTrovana3Doc doc;
    SharedState shared;
    SyncReportState report;
    CollectingConsole console;
};

TEST_F(SyncTest, ReleaseRulesForTablesUpTo28) {
    struct Case {
        const char* name;
        uint16_t deviceCrc;
        uint32_t up;
        bool download, upload, autosync;
        uint8_t expectedMode;  // beyond used + autosync
        uint8_t budget;
    };
    const Case cases[] = {
        {"no release, differing", 0x9999, 0, false, false, false, 0, 0},
        {"no release, changed in device", 0xAAAA, 0, false, false, false, 0, 0},
        {"download, changed in device", 0xAAAA, 0, true, false, false, kModeDownload, 3},
        {"upload, changed in device", 0xAAAA, 0, false, true, false, kModeUpload, 5},
        {"download, differing", 0x9999, 0, true, false, false, kModeDownload, 3},
        {"upload, differing", 0x9999, 0, false, true, false, kModeUpload, 5},
        {"autosync, differing", 0x9999, 0, false, false, true, kModeDownload, 3},
        {"autosync, up attribute", 0x9999, 1, false, false, true, kModeUpload, 5},
        {"download, up attribute", 0x9999, 1, true, false, false, 0, 0},
        {"equal", 0x1234, 0, true, false, false, 0, 0},
    };
    for (const auto& c : cases) {
        Plain(22, 4, c.deviceCrc, c.up);
        {
            auto locked = Model();
            locked.Table(22, 4, 0)->retryCounter = 0;
        }
        shared.downloadRelease = c.download;
        shared.uploadRelease = c.upload;
        shared.autosyncRelease = c.autosync;
        Run();
        const CTabPrj tab = TableNow(22, 4);
        EXPECT_EQ(tab.mode, kModeUsed | kModeAutosync | c.expectedMode) << c.name;
        EXPECT_EQ(tab.retryCounter, c.budget) << c.name;
        EXPECT_EQ(tab.tableNo, 22) << c.name;
        EXPECT_EQ(tab.device, 4) << c.name;
    }
}

// A table blocked after its retries asks for nothing, so the report says the tables agree;
// "in step" still sees that its device copy differs.
TEST_F(SyncTest, ABlockedTableThatDiffersIsNotInStep) {
    struct Case {
        const char* name;
        uint16_t deviceCrc;
        uint8_t extraMode;
        bool blockedDiffering;
    };
    const Case cases[] = {
        {"blocked, differing", 0x9999, kModeBlocked, true},
        {"blocked, changed in device", 0xAAAA, kModeBlocked, true},
        {"blocked, equal", 0x1234, kModeBlocked, false},
        {"not blocked, equal", 0x1234, 0, false},
    };
    for (const auto& c : cases) {
        report = SyncReportState{};
        report.reportFlag = true;
        Plain(22, 4, c.deviceCrc);
        {
            auto locked = Model();
            locked.Table(22, 4, 0)->mode |= c.extraMode;
        }
        shared.downloadRelease = true;
        Run();
        EXPECT_EQ(report.blockedDiffering, c.blockedDiffering) << c.name;
        EXPECT_FALSE(report.differences && c.extraMode) << c.name;
        const SyncReport r{4, report.differences, report.blockedDiffering};
        EXPECT_EQ(r.InStep(), c.deviceCrc == 0x1234) << c.name;
    }
}

TEST_F(SyncTest, NoPcChecksumIsNeverMarkedByADifference) {
    Plain(5, 0, 0x9999);
    {
        auto locked = Model();
        locked.Table(5, 0, 0)->pcCrc = kNoChecksum;
    }
    shared.downloadRelease = true;
    Run();
    EXPECT_EQ(TableNow(5, 0).mode & kModeDownload, 0);
    {
        auto locked = Model();
        locked.Vok(4)->deviceCrc[5] = 0xAAAA;
    }
    shared.downloadRelease = false;
    shared.uploadRelease = true;
    Run();
    EXPECT_EQ(TableNow(5, 0).mode & kModeUpload, kModeUpload);
}

// The counter goes from 0 back to the download budget of 3, while the mask shows that the block
// stays and no download mark is added.
TEST_F(SyncTest, BlockedTablesGetTheirBudgetBackAndStayBlocked) {
    Plain(22, 4, 0x9999);
    {
        auto m = doc.LockModel();
        m.Table(22, 4, 0)->mode |= kModeBlocked;
        m.Table(22, 4, 0)->retryCounter = 0;
    }
    shared.downloadRelease = true;
    Run();
    const CTabPrj tab = TableNow(22, 4);
    EXPECT_EQ(tab.retryCounter, 3);
    EXPECT_EQ(tab.mode & (kModeBlocked | kModeDownload), kModeBlocked);
}

// What an edit would meet under the upload release: the tables the test marks for upload once
// the PC's copy differs are exactly those UploadWouldTake names.
TEST_F(SyncTest, UploadWouldTakeNamesWhatTheTestMarksForUpload) {
    struct Case {
        const char* name;
        unsigned table, device, vehicleType;
        uint8_t mode;
        bool takes;
    };
    constexpr uint8_t kSynced = kModeUsed | kModeAutosync;
    const Case cases[] = {
        {"own table", 22, 4, 0, kSynced, true},
        {"shared table", 5, 0, 0, kSynced, true},
        {"another device's", 22, 3, 0, kSynced, false},
        {"not synchronised", 22, 4, 0, kModeUsed, false},
        {"not used", 22, 4, 0, kModeAutosync, false},
        {"blocked", 22, 4, 0, kSynced | kModeBlocked, false},
        {"marked for download", 22, 4, 0, kSynced | kModeDownload, false},
        {"marked for upload", 22, 4, 0, kModeUsed | kModeUpload, true},
        {"vehicle type beyond the project's", 29, 0, 3, kSynced, false},
    };
    shared.uploadRelease = true;
    for (const auto& c : cases) {
        const unsigned n = CatalogueNumber(c.table, c.device, c.vehicleType);
        {
            auto m = doc.LockModel();
            CTabPrj& tab = *m.Table(n);
            tab.mode = c.mode;
            tab.pcCrc = 0x1234;
            m.Vok(4)->deviceCrc[c.table] = 0x9999;
            EXPECT_EQ(UploadWouldTake(m, 4, n), c.takes) << c.name;
            EXPECT_FALSE(UploadWouldTake(m, 0, n)) << c.name;  // broadcast: no test runs
        }
        Run();
        auto m = Model();
        EXPECT_EQ((m.Table(n)->mode & kModeUpload) != 0, c.takes) << c.name;
        m.Table(n)->mode = 0;
    }
}

TEST_F(SyncTest, OtherDevicesAreLeftAlone) {
    // Device 4 reports 0x9999 for table 22, so the checksums do differ; the table is passed over
    // only because it is held under device 3.
    Plain(22, 3, 0x9999);
    shared.downloadRelease = true;
    Run();
    const CTabPrj other = TableNow(22, 3);
    EXPECT_EQ(other.mode & kModeDownload, 0);
    EXPECT_EQ(other.device, 0);  // not even addressed
}

TEST_F(SyncTest, OneReportLinePerTableNumber) {
    shared.downloadRelease = true;
    for (unsigned f = 0; f <= 2; ++f) {
        auto m = doc.LockModel();
        CTabPrj& tab = *m.Table(30, 0, f);
        tab.mode = kModeUsed | kModeAutosync;
        tab.pcCrc = 0x1111;
        m.Vok(4)->vehicleTypeCrc[1][f] = 0x2222;
    }
    Plain(22, 4, 0x9999);
    Run();
    EXPECT_EQ(console.Texts(), (std::vector<std::string>{"Vok 4: Index 22: Tabelle im Pc neu",
                                                         "Vok 4: Index 30: Tabellen im Pc neu"}));
    EXPECT_TRUE(report.differences);
    EXPECT_EQ(TableNow(30, 0, 2).mode & kModeDownload, kModeDownload);

    // Without the report flag nothing is printed.
    console.Clear();
    report = {};
    {
        auto locked = Model();
        locked.Table(22, 4, 0)->mode = kModeUsed | kModeAutosync;
    }
    Run();
    EXPECT_TRUE(console.Texts().empty());
}

// Type 3 differs (0x1111 against 0x2222) under an active release, but the fixture allows types up
// to 2, so no mark may appear.
TEST_F(SyncTest, VehicleTypesAboveTheProjectMaximumAreSkipped) {
    {
        auto m = doc.LockModel();
        CTabPrj& tab = *m.Table(29, 0, 3);
        tab.mode = kModeUsed | kModeAutosync;
        tab.pcCrc = 0x1111;
        m.Vok(4)->vehicleTypeCrc[0][3] = 0x2222;
    }
    shared.downloadRelease = true;
    Run();
    EXPECT_EQ(TableNow(29, 0, 3).mode & kModeDownload, 0);
}

TEST_F(SyncTest, MarkedJobsCountAsDifferences) {
    Plain(22, 4, 0x1234);
    {
        auto locked = Model();
        locked.Table(22, 4, 0)->mode |= kModeDownload | kModeUpload;
    }
    Run();
    EXPECT_EQ(TableNow(22, 4).mode & (kModeDownload | kModeUpload), kModeDownload);
    EXPECT_TRUE(report.differences);
}

}  // namespace
}  // namespace trovana
