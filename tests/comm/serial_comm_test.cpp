// The communication thread end to end over loopback UDP against simulated devices.
#include "comm/serial_comm.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <condition_variable>

#include "model/checksum.h"
#include "process.h"
#include "test_support.h"
#include "udp_plant_peer.h"

namespace trovana {
namespace {

using namespace std::chrono_literals;
using testing::UdpPlantPeer;

constexpr uint8_t kBase = 40;  // device n on 127.0.0.(40 + n)

// Messages are posted by the communication thread while the test counts them, so both sides take
// the mutex.
struct RecordingPort : UiPort {
    void Post(UiMessage m) override {
        std::lock_guard lock(mutex);
        posted.push_back(std::move(m));
    }
    int Count(Msg id) {
        std::lock_guard lock(mutex);
        return static_cast<int>(std::count_if(posted.begin(), posted.end(),
                                              [&](const UiMessage& m) { return m.id == id; }));
    }
    std::mutex mutex;
    std::vector<UiMessage> posted;
};

// Collects the synchronisation reports the thread gives.
struct Reports {
    // Called on the communication thread through onReport; it wakes a test that is blocked in
    // WaitForAgreement.
    void Add(unsigned device, bool differ) {
        std::lock_guard lock(mutex);
        all.emplace_back(device, differ);
        cv.notify_all();
    }
    // Waits (bounded) until a report of `device` says the tables agree after one said they differ.
    bool WaitForAgreement(unsigned device, std::chrono::seconds limit) {
        std::unique_lock lock(mutex);
        // The predicate scans the whole history each time, so reports that came before the wait
        // started count too.
        return cv.wait_for(lock, limit, [&] {
            bool differed = false;
            for (auto [d, differ] : all) {
                if (d != device) continue;
                if (differ) differed = true;
                // Agreement counts only after a difference: for the reports agree, differ, agree
                // the wait ends at the third. An early agreement alone would not prove that any
                // table was transferred.
                if (!differ && differed) return true;
            }
            return false;
        });
    }
    std::mutex mutex;
    std::condition_variable cv;
    std::vector<std::pair<unsigned, bool>> all;
};

class CommThreadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testing::LoadGermanTexts());
        ASSERT_TRUE(doc.CreateAllTables());
        {
            auto m = doc.LockModel();
            m.glob().maxDevice = 2;
            m.glob().minDevice = 1;
            m.glob().maxVehicleType = 0;
            m.glob().commType = kCommUdp;
        }
        doc.udpPort = port;
        for (uint8_t d = 1; d <= 2; ++d) {
            doc.ikbAddresses.Append(d, UdpPlantPeer::Address(kBase, d));
        }
        // The device's parameter table, one layout block, a global table and a vehicle-type
        // table, all used and synchronised automatically.
        Fill(0, 1, 0, 188, 0x11);
        Fill(21, 1, 0, 240, 0x22);
        Fill(5, 0, 0, 16, 0x33);
        Fill(29, 0, 0, 10, 0x44);
        doc.RecalcPcCrc(0, true);
        CommConfig config;
        config.timing.requestPause = 2ms;  // the schedule itself is measured in the benchmark
        config.onReport = [this](const SyncReport& r) { reports.Add(r.device, r.differences); };
        comm.SetConfig(config);
    }
    void TearDown() override { comm.Stop(false); }

    void Fill(unsigned t, unsigned d, unsigned f, int length, uint8_t seed) {
        auto m = doc.LockModel();
        CTabPrj& tab = *m.Table(t, d, f);
        tab.SetTableLength(length, m.TableClass(CatalogueNumber(t, d, f)));
        for (int i = 0; i < length; ++i)
            tab.Data()[i] = static_cast<uint8_t>(seed + i);
        tab.mode = kModeUsed | kModeAutosync;
        m.glob().tables[t].mode = kModeUsed | kModeAutosync;
        m.glob().tables[t].byteCount = static_cast<uint8_t>(length);
    }
    std::vector<uint8_t> PcBytes(unsigned t, unsigned d, unsigned f) {
        auto m = doc.LockModel();
        const auto data = m.Table(t, d, f)->Data();
        return {data.begin(), data.end()};
    }
    uint16_t PcCrc(unsigned t, unsigned d, unsigned f) {
        auto locked = doc.LockModel();
        return locked.Table(t, d, f)->pcCrc;
    }
    bool Eventually(const std::function<bool()>& f, std::chrono::milliseconds limit = 10s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (f()) return true;
            std::this_thread::sleep_for(10ms);
        }
        return f();
    }

    uint16_t port = testing::FreeUdpPort();
    CTrovana3Doc doc;
    SharedState shared;
    RecordingPort ui;
    CollectingConsole console;
    Reports reports;
    // Declared last so that it is destroyed first: it refers to doc, shared, ui and console, and
    // its callback writes to reports.
    CSerialComm comm{doc, shared, &ui, &console};
};

TEST_F(CommThreadTest, DownloadReleaseBringsTheDeviceInStep) {
    UdpPlantPeer peer({1}, kBase, port);
    ASSERT_TRUE(peer.Ok());
    shared.selectedDevice = 1;
    shared.downloadRelease = true;
    // Starting from Offline makes the Online check below prove that a reply arrived.
    shared.connection = ConnectionStatus::Offline;  // as the main window sets it at 0x46D
    ASSERT_TRUE(comm.Start(true));
    ASSERT_TRUE(reports.WaitForAgreement(1, 30s));
    // The thread is stopped before the comparison, so neither side's tables change while they are
    // read.
    comm.Stop(true);
    peer.WithPlant([&](sim::SimPlant& plant) {
        sim::SimDevice& dev = *plant.Device(1);
        EXPECT_EQ(dev.Table(0), PcBytes(0, 1, 0));
        EXPECT_EQ(dev.Table(21), PcBytes(21, 1, 0));
        EXPECT_EQ(dev.Table(5), PcBytes(5, 0, 0));
        EXPECT_EQ(dev.Table(29, 0), PcBytes(29, 0, 0));
        EXPECT_EQ(dev.TableChecksum(21), PcCrc(21, 1, 0));
        return 0;
    });
    EXPECT_EQ(shared.connection.load(), ConnectionStatus::Online);
    EXPECT_EQ(shared.udpLinkCounter.load(), 0);  // the IKB link ends with the connection
    const auto lines = console.Texts();
    EXPECT_EQ(lines.back(), "Communication Stopped");
    EXPECT_EQ(ui.Count(Msg::PortOpen), 1);
    EXPECT_EQ(ui.Count(Msg::ConnectionDown), 1);
}

TEST_F(CommThreadTest, UploadReleaseTakesTheDevicesTablesAndSettlesAChangeInTheDevice) {
    UdpPlantPeer peer({1}, kBase, port);
    ASSERT_TRUE(peer.Ok());
    // As long as the PC's table 21 but with other contents, so the upload can be recognised by its
    // bytes.
    const std::vector<uint8_t> deviceBlock(240, 0x5A);
    peer.WithPlant([&](sim::SimPlant& plant) {
        sim::SimDevice& dev = *plant.Device(1);
        dev.SetTable(21, 0, deviceBlock);
        // Tables 0, 5 and 29 get the PC's contents, which leaves table 21 as the one whose bytes
        // differ.
        dev.SetTable(0, 0, PcBytes(0, 1, 0));
        dev.SetTable(5, 0, PcBytes(5, 0, 0));
        dev.SetTable(29, 0, PcBytes(29, 0, 0));
        // Table 5 holds equal bytes on both sides but its reported checksum does not match, so
        // this difference has to be settled too; the last check of the test compares the two
        // checksums.
        EXPECT_TRUE(dev.ChangeInDevice(5, 0));  // reports 0xAAAA
        return 0;
    });
    shared.selectedDevice = 1;
    shared.uploadRelease = true;
    ASSERT_TRUE(comm.Start(true));
    ASSERT_TRUE(Eventually([&] { return PcBytes(21, 1, 0) == deviceBlock; }, 30s));
    ASSERT_TRUE(reports.WaitForAgreement(1, 30s));
    comm.Stop(false);
    // Locked only after Stop, so holding the model to the end of the test cannot block the
    // communication thread.
    auto m = doc.LockModel();
    EXPECT_EQ(m.Table(21, 1, 0)->pcCrc, TableChecksum(deviceBlock));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(m.Vok(1)->deviceCrc[5], m.Table(5, 0, 0)->pcCrc);
}

TEST_F(CommThreadTest, ASilentDeviceTurnsOfflineAfterFiveRequestsAndTheStopStaysShort) {
    UdpPlantPeer peer({1}, kBase, port);
    ASSERT_TRUE(peer.Ok());
    shared.connection = ConnectionStatus::Offline;
    shared.selectedDevice = 1;
    ASSERT_TRUE(comm.Start(true));
    ASSERT_TRUE(Eventually([&] { return shared.connection == ConnectionStatus::Online; }));
    // The device is silenced and the count taken in one call, so the baseline belongs to the
    // moment the silence begins.
    const int before = peer.WithPlant([&](sim::SimPlant& plant) {
        plant.Command("silent 1 on");
        return peer.Requests();
    });
    ASSERT_TRUE(Eventually([&] { return shared.connection == ConnectionStatus::Offline; }));
    // A lower bound, because further requests may go out before the 10 ms polling notices the
    // change to Offline.
    EXPECT_GE(peer.Requests() - before, 5);
    EXPECT_EQ(shared.udpLinkCounter.load(), 0);
    const auto stopAt = std::chrono::steady_clock::now();
    comm.Stop(false);
    EXPECT_LT(std::chrono::steady_clock::now() - stopAt, 2s);  // bounded, not a speed claim
    EXPECT_FALSE(comm.Exists());
}

TEST_F(CommThreadTest, RepliesFromAnAddressNoDeviceHasKeepOnlyTheIkbLinkUp) {
    UdpPlantPeer peer({1}, kBase, port);
    ASSERT_TRUE(peer.Ok());
    peer.WithPlant([](sim::SimPlant& plant) { return plant.Command("bad 1 address 0"); });
    shared.connection = ConnectionStatus::Offline;
    shared.selectedDevice = 1;
    ASSERT_TRUE(comm.Start(true));
    // Eight requests are more than the five after which a silent device goes offline, so a link
    // counter still above 0 shows that these replies count for the link although they bring no
    // device online.
    ASSERT_TRUE(Eventually([&] { return peer.Requests() >= 8; }));
    EXPECT_GT(shared.udpLinkCounter.load(), 0);  // the module answers
    comm.Stop(false);
    EXPECT_EQ(shared.connection.load(), ConnectionStatus::Offline);
    EXPECT_EQ(shared.udpLinkCounter.load(), 0);
}

TEST_F(CommThreadTest, ManyRestartsKeepOneFlatLoop) {
    UdpPlantPeer peer({1}, kBase, port);
    shared.selectedDevice = 1;
    ASSERT_TRUE(comm.Start(true));
    // Each message makes the loop take up the selection again. If that were done by nested calls,
    // the stack would grow with 10000 of them.
    for (int i = 0; i < 10000; ++i)
        comm.Post({Msg::DeviceSelected, 0, 0, {}});
    for (int i = 0; i < 1000; ++i)
        comm.Post({Msg::SyncRun, 0, 0, {}});  // empty list: nothing
    ASSERT_TRUE(Eventually([&] { return peer.Requests() > 3; }));
    comm.Stop(false);
    // One message for the whole test shows that the restarts did not end and reopen the
    // connection.
    EXPECT_EQ(ui.Count(Msg::ConnectionDown), 1);
}

TEST_F(CommThreadTest, SynchronisationRunSkipsADeviceThatIsNotOnline) {
    UdpPlantPeer peer({1}, kBase, port);  // device 2 has no module
    ASSERT_TRUE(peer.Ok());
    shared.selectedDevice = 1;
    ASSERT_TRUE(comm.Start(true));
    // Device 2 comes first in the list, so the run must get past the one that is missing to reach
    // device 1.
    comm.Post({Msg::SyncRun, 0, 0, {2, 1}});
    ASSERT_TRUE(Eventually(
        [&] {
            const auto lines = console.Texts();
            return std::find(lines.begin(), lines.end(), "Vok 1 table [21] uptated") != lines.end();
        },
        20s));
    comm.Stop(false);
    const auto lines = console.Texts();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Vok 2 is not online"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Vok 1 table [0] uptated"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Vok 1 table [29] tr.[0] uptated"),
              lines.end());
    // The run works through other devices but leaves the user's selection as it was.
    EXPECT_EQ(shared.selectedDevice.load(), 1);
    EXPECT_TRUE(shared.downloadRelease.load());  // switched on after the parameter table
    peer.WithPlant([&](sim::SimPlant& plant) {
        EXPECT_EQ(plant.Device(1)->Table(21), PcBytes(21, 1, 0));
        return 0;
    });
}

// The user selects a device while the run waits for slow device 1: the run ends there, and the
// loop goes on with the new selection, which stays.
class SelectionDuringRunTest : public CommThreadTest {
  protected:
    // Waits for the console line selectAfter, changes the selection to selected and checks that
    // the line notSent, which a continuing run would print, never appears.
    void SelectDuringRun(const std::vector<uint8_t>& run, const std::string& selectAfter,
                         uint8_t selected, const std::string& notSent) {
        UdpPlantPeer peer({1, 2}, kBase, port);
        ASSERT_TRUE(peer.Ok());
        // The slow replies keep the run waiting on device 1 long enough for the new selection to
        // arrive in the middle of it.
        peer.WithPlant([](sim::SimPlant& plant) { return plant.Command("slow 1 200"); });
        Fill(32, 0, 0, 10, 0x55);  // the last table the run sends to a device
        doc.RecalcPcCrc(0, true);
        shared.selectedDevice = 1;
        ASSERT_TRUE(comm.Start(true));
        comm.Post({Msg::SyncRun, 0, 0, run});
        const auto has = [&](const std::string& line) {
            const auto lines = console.Texts();
            return std::find(lines.begin(), lines.end(), line) != lines.end();
        };
        ASSERT_TRUE(Eventually([&] { return has(selectAfter); }, 20s));
        // Stored before the message is posted, so the thread finds the new value when it handles
        // the message.
        shared.selectedDevice = selected;
        comm.Post({Msg::DeviceSelected, 0, 0, {}});
        const auto reported = [&] {
            std::lock_guard lock(reports.mutex);
            return !reports.all.empty();
        };
        // A report shows that the normal loop is running again after the run was ended.
        EXPECT_TRUE(Eventually(reported, 15s));
        comm.Stop(false);
        EXPECT_EQ(shared.selectedDevice.load(), selected);
        // Read without the mutex, since no thread adds reports after Stop.
        for (const auto& [device, differ] : reports.all)
            EXPECT_EQ(device, selected);
        EXPECT_FALSE(has(notSent));
    }
};

TEST_F(SelectionDuringRunTest, WithinADevice) {
    // The selection comes after table 5, so table 29 of the same device must not follow.
    SelectDuringRun({1}, "Vok 1 table [5] uptated", 2, "Vok 1 table [29] tr.[0] uptated");
}

TEST_F(SelectionDuringRunTest, AtTheLastTableOfADevice) {
    // Table 32 is still outstanding when device 1 is selected, so the run must not go on to device
    // 2. Device 1 was selected before as well: choosing the same device again also ends the run.
    SelectDuringRun({1, 2}, "Vok 1 table [29] tr.[0] uptated", 1, "Vok 2 table [5] uptated");
}

TEST_F(CommThreadTest, StopOfTheRunHoldsOnAtTheNextTable) {
    UdpPlantPeer peer({1}, kBase, port);
    ASSERT_TRUE(peer.Ok());
    peer.WithPlant([](sim::SimPlant& plant) { return plant.Command("slow 1 100"); });
    // Device 2 has no module here, so the requests counted below show that the run is busy with
    // device 1.
    shared.selectedDevice = 2;
    ASSERT_TRUE(comm.Start(true));
    comm.Post({Msg::SyncRun, 0, 0, {1}});
    ASSERT_TRUE(Eventually([&] { return peer.Requests() >= 2; }));
    comm.Post({Msg::SyncStop, 0, 0, {}});
    ASSERT_TRUE(Eventually([&] {
        for (const auto& l : console.Texts()) {
            // Compares the start of the line only, because the table at which the run halts
            // depends on timing.
            if (l.rfind("Vok[1]-Synchronisation hold on at table ", 0) == 0) return true;
        }
        return false;
    }));
    // The run must hand the selection back to device 2 after it was stopped, not just when it
    // completes.
    ASSERT_TRUE(Eventually([&] { return shared.selectedDevice == 2; }));
    comm.Stop(false);
}

TEST_F(CommThreadTest, AFailedSerialOpenReportsAndEnds) {
    CommConfig config;
    config.serialPort = "/nonexistent/tty";
    comm.SetConfig(config);
    // Start succeeds even with an unusable port: the open fails on the thread, which reports it
    // and ends by itself.
    ASSERT_TRUE(comm.Start(false));
    ASSERT_TRUE(Eventually([&] { return !comm.Running(); }));
    comm.Stop(true);
    const auto lines = console.Texts();
    // Guards the index below, as size() - 3 would wrap round with fewer than three lines.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 3], "Invalid serial port!");
    EXPECT_EQ(lines.back(), "Serial Communication aborted on /nonexistent/tty");
    EXPECT_EQ(ui.Count(Msg::ConnectionDown), 1);
}

// The system gives no UDP socket at all (here: no file descriptor may be opened any more): the
// console says so in the program's words and no UDP connection starts. Run in a child process,
// whose descriptor limit goes with it.
TEST_F(CommThreadTest, NoUdpSocketAtAllIsSaidAndNoConnectionStarts) {
#if defined(__SANITIZE_ADDRESS__)
    // The address sanitizer's runtime (with its undefined-behaviour checks) reads files of its
    // own and fails without descriptors.
    GTEST_SKIP() << "needs file descriptors for the sanitizer runtime";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto child = [this] {
        const rlimit none{0, 0};
        if (setrlimit(RLIMIT_NOFILE, &none) != 0) std::_Exit(2);
        if (!comm.Start(true)) std::_Exit(3);
        if (!Eventually([&] { return !comm.Running(); })) std::_Exit(4);
        const auto lines = console.Texts();
        const auto kept = std::find(lines.begin(), lines.end(), "No Winsock DLL found !!!");
        if (kept == lines.end() || kept + 1 == lines.end()) std::_Exit(5);
        if (!(kept + 1)->starts_with("Cannot create a UDP socket: ")) std::_Exit(6);
        if (ui.Count(Msg::ConnectionDown) != 1 || ui.Count(Msg::PortOpen) != 0) std::_Exit(7);
        std::_Exit(0);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace trovana

namespace trovana {
namespace {

// A device simulated on the loopback address that routes to it (127.0.0.1): the PC binds
// another loopback address instead of fighting the device for its own.
TEST_F(CommThreadTest, ADeviceOnTheRoutedLoopbackAddressIsReached) {
    // Drops the addresses from SetUp, so that device 1 has no second entry on 127.0.0.41.
    doc.ikbAddresses.RemoveAll();
    doc.ikbAddresses.Append(1, UdpPlantPeer::Address(0, 1));  // 127.0.0.1
    UdpPlantPeer peer({1}, 0, port);
    ASSERT_TRUE(peer.Ok());
    shared.connection = ConnectionStatus::Offline;
    shared.selectedDevice = 1;
    ASSERT_TRUE(comm.Start(true));
    EXPECT_TRUE(Eventually([&] { return shared.connection == ConnectionStatus::Online; }));
    comm.Stop(false);
}

}  // namespace
}  // namespace trovana
