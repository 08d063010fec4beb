// Where a device's synchronisation stands: which differing tables can still change under the
// releases, and the lines that name those left.
#include "comm/sync_standing.h"

#include "comm/sync_test.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace trovana {
namespace {

enum Release { kNone, kDownload, kUpload, kAutosync };

// All three flags are assigned on each call, so at most one release is on and kNone clears them
// all.
void Switch(SharedState& s, Release r) {
    s.downloadRelease = r == kDownload;
    s.uploadRelease = r == kUpload;
    s.autosyncRelease = r == kAutosync;
}

TEST(SyncStandingTest, EachDifferingTableIsJudgedAsTheTestWouldMarkIt) {
    struct Case {
        const char* what;
        Release release;
        uint8_t mode;
        bool autoSyncUp;
        uint16_t device;  // the device's checksum; the PC's is 0x1234
        std::optional<TableStanding> standing;
    };
    constexpr uint8_t kAuto = kModeUsed | kModeAutosync;
    using S = TableStanding;
    const Case cases[] = {
        {"in step", kDownload, kAuto, false, 0x1234, std::nullopt},
        {"download writes it", kDownload, kAuto, false, 0x4321, S::Pending},
        {"Autosync/Up under download", kDownload, kAuto, true, 0x4321, S::DeviceOwned},
        {"Autosync/Up under autosync", kAutosync, kAuto, true, 0x4321, S::Pending},
        {"changed in the device, download", kDownload, kAuto, true, 0xAAAA, S::Pending},
        {"changed in the device, upload", kUpload, kAuto, false, 0xAAAA, S::Pending},
        {"no release", kNone, kAuto, false, 0x4321, S::NotReleased},
        {"no release, changed in the device", kNone, kAuto, false, 0xAAAA, S::NotReleased},
        {"write blocked", kDownload, kAuto | kModeBlocked | kModeDownload, false, 0x4321,
         S::Blocked},
        {"read blocked", kUpload, kAuto | kModeBlocked | kModeUpload, false, 0xAAAA,
         S::NotReadable},
        {"blocked but agreeing", kDownload, kAuto | kModeBlocked, false, 0x1234, std::nullopt},
        {"marked, agreeing", kNone, kAuto | kModeDownload, false, 0x1234, S::Pending},
        {"marked, not synchronised automatically", kNone, kModeUsed | kModeUpload, false, 0x1234,
         S::Pending},
        {"not synchronised automatically", kDownload, kModeUsed, false, 0x4321, std::nullopt},
        {"not used", kDownload, kModeAutosync, false, 0x4321, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTrovana3Doc doc;
        ASSERT_TRUE(doc.CreateAllTables());
        SharedState shared;
        Switch(shared, c.release);
        auto m = doc.LockModel();
        m.glob().maxDevice = 2;
        CTabPrj& tab = *m.Table(5, 0, 0);
        tab.mode = c.mode;
        tab.autoSyncUp = c.autoSyncUp ? 1 : 0;
        tab.pcCrc = 0x1234;
        m.Vok(1)->deviceCrc[5] = c.device;
        // Another device's table never counts for device 1.
        CTabPrj& other = *m.Table(21, 2, 0);
        other.mode = kAuto | kModeDownload;
        const DeviceStanding s = StandingOf(m, shared, 1);
        if (!c.standing) {
            EXPECT_TRUE(s.InStep());
            EXPECT_FALSE(s.Settled());
            continue;
        }
        ASSERT_EQ(s.tables.size(), 1u);
        EXPECT_EQ(s.tables[0].catalogue, CatalogueNumber(5, 0, 0));
        EXPECT_EQ(s.tables[0].standing, *c.standing);
        EXPECT_EQ(s.Settled(), *c.standing != S::Pending);
    }
}

TEST(SyncStandingTest, LinesNameEachTableAndWhyItIsLeft) {
    ASSERT_TRUE(testing::LoadGermanTexts());
    CTrovana3Doc doc;
    ASSERT_TRUE(doc.CreateAllTables());
    SharedState shared;
    shared.downloadRelease = true;
    auto m = doc.LockModel();
    m.glob().maxDevice = 1;
    m.glob().maxVehicleType = 2;
    CTabPrj& owned = *m.Table(5, 0, 0);
    owned.mode = kModeUsed | kModeAutosync;
    owned.autoSyncUp = 1;
    owned.pcCrc = 0x1234;
    CTabPrj& blocked = *m.Table(29, 0, 2);
    blocked.mode = kModeUsed | kModeAutosync | kModeBlocked | kModeDownload;
    blocked.pcCrc = 0x1234;
    CTabPrj& unreadable = *m.Table(21, 1, 0);
    unreadable.mode = kModeUsed | kModeAutosync | kModeBlocked | kModeUpload;
    unreadable.pcCrc = 0x1234;
    m.Vok(1)->deviceCrc[21] = 0xAAAA;
    const DeviceStanding s = StandingOf(m, shared, 1);
    EXPECT_TRUE(s.Settled());
    EXPECT_EQ(StandingLines(s, shared),
              (std::vector<std::string>{
                  "Vok 1: Index 5: not in step: device-owned under the download release",
                  "Vok 1: Index 21: not in step: not readable from the device (blocked after its "
                  "retries)",
                  "Vok 1: Index 29 tr.[2]: not in step: blocked after its retries",
              }));
}

// Over every mode, Autosync/Up flag, pair of checksums and release: the synchronisation test
// marks a table exactly when the standing calls it pending, leaves it alone otherwise, and its
// report is in step exactly when the standing has nothing left.
TEST(SyncStandingTest, TheTestsMarkAndTheStandingAgree) {
    ASSERT_TRUE(testing::LoadGermanTexts());
    CTrovana3Doc doc;
    ASSERT_TRUE(doc.CreateAllTables());
    {
        auto m = doc.LockModel();
        m.glob().maxDevice = 1;
        m.glob().maxVehicleType = 1;
    }
    constexpr uint8_t kAuto = kModeUsed | kModeAutosync;
    const uint8_t modes[] = {0,
                             kModeUsed,
                             kModeAutosync,
                             kAuto,
                             kAuto | kModeDownload,
                             kAuto | kModeUpload,
                             kAuto | kModeDownload | kModeUpload,
                             kModeUsed | kModeUpload,
                             kAuto | kModeBlocked,
                             kAuto | kModeBlocked | kModeUpload,
                             kModeUsed | kModeBlocked | kModeDownload};
    const uint16_t pcs[] = {0x1234, kNoChecksum};
    const uint16_t devices[] = {0x1234, 0x4321, 0xAAAA};
    // A plain global table and a vehicle-type table, one within the project's types, one above.
    const struct { unsigned table, vehicleType; } tables[] = {{5, 0}, {30, 1}, {30, 3}};
    for (const auto& t : tables)
        for (uint8_t mode : modes)
            for (bool up : {false, true})
                for (uint16_t pc : pcs)
                    for (uint16_t device : devices)
                        for (Release release : {kNone, kDownload, kUpload, kAutosync}) {
                            SCOPED_TRACE(::testing::Message()
                                         << "table " << t.table << "/" << t.vehicleType << " mode "
                                         << int(mode) << " up " << up << " pc " << pc << " device "
                                         << device << " release " << int(release));
                            SharedState shared;
                            Switch(shared, release);
                            auto m = doc.LockModel();
                            CTabPrj& tab = *m.Table(t.table, 0, t.vehicleType);
                            tab.mode = mode;
                            tab.autoSyncUp = up ? 1 : 0;
                            tab.pcCrc = pc;
                            m.Vok(1)->deviceCrc[t.table] = device;
                            m.Vok(1)->vehicleTypeCrc[t.table >= kFirstVehicleTypeTable
                                                         ? t.table - kFirstVehicleTypeTable
                                                         : 0][t.vehicleType] = device;
                            const DeviceStanding s = StandingOf(m, shared, 1);
                            SyncReportState report;
                            report.reportFlag = true;
                            RunSyncTest(m, shared, report, nullptr, 1);
                            const bool pending = s.Count(TableStanding::Pending) == 1;
                            const bool marked = !(tab.mode & kModeBlocked) &&
                                                (tab.mode & (kModeDownload | kModeUpload));
                            EXPECT_EQ(marked, pending);
                            // Only one direction is ever left marked.
                            EXPECT_NE(tab.mode & kModeDownload && tab.mode & kModeUpload &&
                                          !(tab.mode & kModeBlocked),
                                      true);
                            if (!pending) {
                                EXPECT_EQ(tab.mode, mode);
                            }
                            EXPECT_EQ(s.InStep(), report.differences == false &&
                                                      report.blockedDiffering == false);
                            tab.mode = 0;
                        }
}

}  // namespace
}  // namespace trovana
