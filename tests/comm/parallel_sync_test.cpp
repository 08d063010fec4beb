// Several devices served at once by the communication thread, over loopback UDP against
// simulated devices: each kept in step by its own step machine at the pace of one device.
#include "comm/parallel_sync.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <map>
#include <numeric>

#include "comm/serial_comm.h"
#include "comm/sync_run.h"
#include "process.h"
#include "storage/project.h"
#include "test_support.h"
#include "three_device_project.h"
#include "udp_plant_peer.h"

namespace trovana {
namespace {

using namespace std::chrono_literals;
using testing::UdpPlantPeer;
using Clock = std::chrono::steady_clock;

constexpr uint8_t kBase = 60;  // device n on 127.0.0.(60 + n)

struct NullPort : UiPort {
    void Post(UiMessage) override {}
};

// What the thread tells, per device.
struct Told {
    // Agreement counts only after a difference has been reported for the same device. A device
    // that matches from its first report therefore never becomes agreed, and a test must not wait
    // for it.
    void Report(const SyncReport& r) {
        std::lock_guard lock(mutex);
        if (r.differences) differed[r.device] = true;
        if (!r.differences && differed[r.device]) agreed[r.device] = true;
        cv.notify_all();
    }
    void Progress(const SyncProgress& p) {
        std::lock_guard lock(mutex);
        progress.push_back(p);
        cv.notify_all();
    }
    // The condition runs with the mutex held, so it may read the maps and the progress list but
    // must not lock the mutex itself. The result is the condition's last value, false if the limit
    // passes first.
    bool Wait(const std::function<bool()>& f, std::chrono::seconds limit) {
        std::unique_lock lock(mutex);
        return cv.wait_for(lock, limit, f);
    }
    // Takes no lock, so it belongs inside a Wait condition or after the communication thread has
    // stopped. Asking about an unknown device inserts an entry with the value false.
    bool Agreed(unsigned device) { return agreed[device]; }
    // Searches the whole history, so an offline report still counts when later ones have followed
    // it.
    bool WentOffline(unsigned device) {
        return std::any_of(progress.begin(), progress.end(),
                           [&](const auto& p) { return p.device == device && p.offline; });
    }
    std::mutex mutex;
    std::condition_variable cv;
    std::map<unsigned, bool> differed, agreed;
    std::vector<SyncProgress> progress;
};

class ParallelSyncTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testing::LoadGermanTexts());
        testing::MakeThreeDeviceProject(doc, port,
                                        [](uint8_t d) { return UdpPlantPeer::Address(kBase, d); });
        config.onReport = [this](const SyncReport& r) { told.Report(r); };
        config.onProgress = [this](const SyncProgress& p) { told.Progress(p); };
    }
    void TearDown() override { comm.Stop(false); }

    std::vector<uint8_t> PcBytes(unsigned t, unsigned d) { return testing::PcBytes(doc, t, d); }
    void ExpectInDevice(UdpPlantPeer& peer, uint8_t d) {
        peer.WithPlant([&](sim::SimPlant& plant) {
            testing::ExpectProjectInDevice(doc, *plant.Device(d), d);
            return 0;
        });
    }
    static unsigned Requests(UdpPlantPeer& peer, uint8_t d, std::optional<sim::RequestKind> kind) {
        return peer.WithPlant([&](sim::SimPlant& plant) {
            const auto& counts = plant.Device(d)->Counts();
            if (kind) return static_cast<unsigned>(counts[static_cast<size_t>(*kind)]);
            return static_cast<unsigned>(std::accumulate(counts.begin(), counts.end(), 0u));
        });
    }
    bool Has(const std::string& line) {
        const auto lines = console.Texts();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    bool Eventually(const std::function<bool()>& f, std::chrono::milliseconds limit) {
        const auto end = Clock::now() + limit;
        while (Clock::now() < end) {
            if (f()) return true;
            std::this_thread::sleep_for(10ms);
        }
        return f();
    }

    uint16_t port = testing::FreeUdpPort();
    CTrovana3Doc doc;
    SharedState shared;
    NullPort ui;
    CollectingConsole console;
    Told told;
    CommConfig config;
    // Declared last so that it is destroyed first: it is built on doc, shared, ui and console, and
    // the callbacks in config write to told.
    CSerialComm comm{doc, shared, &ui, &console};
};

TEST_F(ParallelSyncTest, EveryDeviceComesInStepAtOnceAtThePaceOfOne) {
    UdpPlantPeer peer({1, 2, 3}, kBase, port);
    ASSERT_TRUE(peer.Ok());
    shared.downloadRelease = true;
    config.keepInStep = {1, 2, 3};
    comm.SetConfig(config);
    const auto start = Clock::now();
    ASSERT_TRUE(comm.Start(true));
    ASSERT_TRUE(told.Wait([&] { return told.Agreed(1) && told.Agreed(2) && told.Agreed(3); }, 60s));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // Stopping first keeps the device contents and request counts still while they are checked.
    comm.Stop(false);
    for (uint8_t d = 1; d <= 3; ++d) {
        ExpectInDevice(peer, d);
        // Each table written once, by the device's own step machine.
        EXPECT_EQ(Requests(peer, d, sim::RequestKind::WriteParameters), 1u) << int(d);
        // The three are tables 5, 21 and 29; table 0 is counted separately as the parameter write
        // above.
        EXPECT_EQ(Requests(peer, d, sim::RequestKind::WriteTable), 3u) << int(d);
        // Each request of a device is followed by at least the 50 ms pause before its next.
        EXPECT_LE(Requests(peer, d, std::nullopt), seconds / 0.050 + 1) << int(d);
        // Every device's reports carry its own number.
        EXPECT_TRUE(Has("Vok " + std::to_string(d) + ": Synctest: ")) << int(d);
    }
    EXPECT_EQ(shared.connection.load(), ConnectionStatus::Online);
}

TEST_F(ParallelSyncTest, ASharedTableGoesOnlyToTheDevicesWhereItDiffers) {
    UdpPlantPeer peer({1, 2}, kBase, port);
    ASSERT_TRUE(peer.Ok());
    // Device 1 already holds the shared tables; device 2 holds nothing.
    peer.WithPlant([&](sim::SimPlant& plant) {
        EXPECT_TRUE(plant.Device(1)->SetTable(5, 0, PcBytes(5, 0)));
        EXPECT_TRUE(plant.Device(1)->SetTable(29, 0, PcBytes(29, 0)));
        EXPECT_TRUE(plant.Device(1)->SetTable(0, 0, PcBytes(0, 1)));
        EXPECT_TRUE(plant.Device(1)->SetTable(21, 0, PcBytes(21, 1)));
        return 0;
    });
    shared.downloadRelease = true;
    config.keepInStep = {1, 2};
    comm.SetConfig(config);
    ASSERT_TRUE(comm.Start(true));
    ASSERT_TRUE(told.Wait([&] { return told.Agreed(2); }, 60s));
    // Device 1 agrees from its first report; it is visited again and again meanwhile.
    const unsigned visits = Requests(peer, 1, std::nullopt);
    ASSERT_TRUE(Eventually([&] { return Requests(peer, 1, std::nullopt) >= visits + 10; }, 20s));
    comm.Stop(false);
    ExpectInDevice(peer, 2);
    EXPECT_EQ(Requests(peer, 1, sim::RequestKind::WriteTable), 0u);
    EXPECT_EQ(Requests(peer, 1, sim::RequestKind::WriteParameters), 0u);
    EXPECT_GE(Requests(peer, 2, sim::RequestKind::WriteTable), 3u);
    // No shared table is left marked.
    auto m = doc.LockModel();
    EXPECT_EQ(m.Table(5, 0, 0)->mode & (kModeDownload | kModeUpload | kModeBlocked), 0);
    EXPECT_EQ(m.Table(29, 0, 0)->mode & (kModeDownload | kModeUpload | kModeBlocked), 0);
}

TEST_F(ParallelSyncTest, ASharedTableChangedInDevicesGoesToEveryDevice) {
    UdpPlantPeer peer({1, 2, 3}, kBase, port);
    ASSERT_TRUE(peer.Ok());
    // Every device holds the project's tables; devices 2 and 3 make the same change to shared
    // table 5, device 3 changes the vehicle-type table.
    std::vector<uint8_t> changed5, changed29;
    peer.WithPlant([&](sim::SimPlant& plant) {
        for (uint8_t d = 1; d <= 3; ++d) {
            sim::SimDevice& dev = *plant.Device(d);
            EXPECT_TRUE(dev.SetTable(0, 0, PcBytes(0, d)));
            EXPECT_TRUE(dev.SetTable(21, 0, PcBytes(21, d)));
            EXPECT_TRUE(dev.SetTable(5, 0, PcBytes(5, 0)));
            EXPECT_TRUE(dev.SetTable(29, 0, PcBytes(29, 0)));
        }
        EXPECT_TRUE(plant.Device(2)->ChangeInDevice(5, 0, std::nullopt));
        EXPECT_TRUE(plant.Device(3)->ChangeInDevice(5, 0, std::nullopt));
        EXPECT_TRUE(plant.Device(3)->ChangeInDevice(29, 0, std::nullopt));
        changed5 = plant.Device(2)->Table(5);
        changed29 = plant.Device(3)->Table(29, 0);
        return 0;
    });
    ASSERT_NE(changed5, PcBytes(5, 0));
    shared.uploadRelease = true;
    config.keepInStep = {1, 2, 3};
    comm.SetConfig(config);
    ASSERT_TRUE(comm.Start(true));
    ASSERT_TRUE(told.Wait([&] { return told.Agreed(1) && told.Agreed(2) && told.Agreed(3); }, 60s));
    comm.Stop(false);
    EXPECT_EQ(PcBytes(5, 0), changed5);
    EXPECT_EQ(PcBytes(29, 0), changed29);
    for (uint8_t d = 1; d <= 3; ++d)
        ExpectInDevice(peer, d);
    auto m = doc.LockModel();
    EXPECT_EQ(m.Table(5, 0, 0)->mode & (kModeDownload | kModeUpload | kModeBlocked), 0);
    EXPECT_EQ(m.Table(29, 0, 0)->mode & (kModeDownload | kModeUpload | kModeBlocked), 0);
}

TEST_F(ParallelSyncTest, ADeviceSilentInTheMiddleTurnsOfflineWhileTheOthersFinish) {
    UdpPlantPeer peer({1, 2, 3}, kBase, port);
    ASSERT_TRUE(peer.Ok());
    shared.downloadRelease = true;
    config.keepInStep = {1, 2, 3};
    comm.SetConfig(config);
    ASSERT_TRUE(comm.Start(true));
    // Twelve requests show that device 2 is already being served, so the silence interrupts work
    // in progress instead of preventing the first contact.
    ASSERT_TRUE(Eventually([&] { return Requests(peer, 2, std::nullopt) >= 12; }, 20s));
    peer.WithPlant([](sim::SimPlant& plant) { return plant.Command("silent 2 on"); });
    ASSERT_TRUE(told.Wait([&] { return told.Agreed(1) && told.Agreed(3); }, 60s));
    EXPECT_TRUE(told.Wait([&] { return told.WentOffline(2); }, 10s));
    comm.Stop(false);
    // Had device 2 finished before it fell silent, this would fail, so it also proves that the
    // interruption came in time.
    EXPECT_FALSE(told.Agreed(2));
    ExpectInDevice(peer, 1);
    ExpectInDevice(peer, 3);
}

TEST_F(ParallelSyncTest, TheRunWritesEveryDeviceAtOnceAndSkipsOneNotOnline) {
    UdpPlantPeer peer({1, 3}, kBase, port);  // device 2 has no module
    ASSERT_TRUE(peer.Ok());
    shared.selectedDevice = 1;
    comm.SetConfig(config);
    ASSERT_TRUE(comm.Start(true));
    comm.Post({Msg::SyncRun, kSyncRunParallel, 0, {3, 2, 1}});
    ASSERT_TRUE(
        told.Wait([&] { return !told.progress.empty() && told.progress.back().finished; }, 30s));
    const SyncProgress end = [&] {
        std::lock_guard lock(told.mutex);
        return told.progress.back();
    }();
    EXPECT_FALSE(end.stopped);
    EXPECT_TRUE(Has("Vok 2 is not online"));
    // Its end names it; the two others are in step.
    EXPECT_EQ(end.notReached, std::vector<unsigned>{2});
    EXPECT_TRUE(end.notInStep.empty());
    for (uint8_t d : {1, 3}) {
        const std::string n = std::to_string(d);
        EXPECT_TRUE(Has("Vok " + n + " table [0] uptated")) << n;
        EXPECT_TRUE(Has("Vok " + n + " table [21] uptated")) << n;
        EXPECT_TRUE(Has("Vok " + n + " table [5] uptated")) << n;
        EXPECT_TRUE(Has("Vok " + n + " table [29] tr.[0] uptated")) << n;
        ExpectInDevice(peer, d);
        auto m = doc.LockModel();
        EXPECT_EQ(m.Vok(d)->deviceCrc[21], m.Table(21, d, 0)->pcCrc);
    }
    {
        // Each device was told: its start with the tables to do, then each table written.
        std::lock_guard lock(told.mutex);
        size_t written = 0;
        for (const auto& p : told.progress) {
            if (p.device != 3 || p.offline) continue;
            EXPECT_EQ(p.deviceIndex, 1u);
            EXPECT_EQ(p.deviceCount, 3u);
            EXPECT_EQ(p.tablesToDo, 4u);
            written = p.tablesDone;
        }
        EXPECT_EQ(written, 4u);
    }
    // The selection stays; the loop runs again over it.
    EXPECT_EQ(shared.selectedDevice.load(), 1);
    told.agreed.clear();
    told.differed[1] = true;
    EXPECT_TRUE(told.Wait([&] { return told.Agreed(1); }, 20s));
}

TEST_F(ParallelSyncTest, AStopHoldsEveryDeviceOnAtItsNextTable) {
    UdpPlantPeer peer({1, 2}, kBase, port);
    ASSERT_TRUE(peer.Ok());
    // Slowing the simulation keeps the run from finishing before the stop message arrives.
    peer.WithPlant([](sim::SimPlant& plant) { return plant.Command("slow all 100"); });
    comm.SetConfig(config);
    ASSERT_TRUE(comm.Start(true));
    comm.Post({Msg::SyncRun, kSyncRunParallel, 0, {1, 2}});
    // Both devices must have received requests before the stop, because each of them is expected
    // to report its own hold.
    ASSERT_TRUE(Eventually(
        [&] {
            return Requests(peer, 1, std::nullopt) >= 2 && Requests(peer, 2, std::nullopt) >= 2;
        },
        10s));
    comm.Post({Msg::SyncStop, 0, 0, {}});
    ASSERT_TRUE(
        told.Wait([&] { return !told.progress.empty() && told.progress.back().finished; }, 10s));
    EXPECT_TRUE(told.progress.back().stopped);
    for (const char* prefix :
         {"Vok[1]-Synchronisation hold on at table ", "Vok[2]-Synchronisation hold on at table "}) {
        const auto lines = console.Texts();
        // The table number at the end depends on timing, so only the start of the line is
        // compared. Exactly one such line per device is allowed.
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }),
                  1)
            << prefix;
    }
}

TEST_F(ParallelSyncTest, ASaveWhileDevicesHoldTheirMarksWritesWhatTheProjectHolds) {
    testing::TempDir dir;
    const std::filesystem::path folder = dir.Path() / "Plant.vok";
    std::filesystem::create_directory(folder);
    {
        auto m = doc.LockModel();
        m.location().projectDir = folder;
        m.location().projectName = "Plant";
        m.location().mainFile = "Plant.inf";
    }
    ASSERT_TRUE(SaveProject(doc));
    const std::vector<std::string> sharedFiles{"00_05_00.tab", "00_29_00.tab"};
    std::vector<std::string> before;
    for (const std::string& f : sharedFiles)
        before.push_back(testing::ReadFileBytes(folder / f));
    ASSERT_FALSE(before[0].empty());

    // Neither device holds a table: each marks the shared tables for its download, and the
    // slow replies keep the marks on while the project is saved.
    UdpPlantPeer peer({1, 2}, kBase, port);
    ASSERT_TRUE(peer.Ok());
    peer.WithPlant([](sim::SimPlant& plant) { return plant.Command("slow all 100"); });
    shared.downloadRelease = true;
    config.keepInStep = {1, 2};
    comm.SetConfig(config);
    ASSERT_TRUE(comm.Start(true));
    // Both devices have reported what they lack, and nothing is written yet.
    const auto reported = [&](unsigned d) {
        return std::any_of(told.progress.begin(), told.progress.end(), [d](const auto& p) {
            return p.device == d && p.standing != nullptr && p.tablesToDo > 0 && p.tablesDone == 0;
        });
    };
    ASSERT_TRUE(told.Wait([&] { return reported(1) && reported(2); }, 30s));
    doc.SetModified();
    ASSERT_TRUE(SaveProject(doc));
    for (size_t i = 0; i < sharedFiles.size(); ++i)
        EXPECT_EQ(testing::ReadFileBytes(folder / sharedFiles[i]), before[i]) << sharedFiles[i];
    // A mark set on a shared table meanwhile is the project's own and stays.
    {
        auto m = doc.LockModel();
        m.Table(29, 0, 0)->mode |= kModeBlocked;
    }
    // The run goes on and brings both devices in step.
    ASSERT_TRUE(told.Wait([&] { return told.Agreed(1) && told.Agreed(2); }, 60s));
    comm.Stop(false);
    ExpectInDevice(peer, 1);
    ExpectInDevice(peer, 2);
    auto m = doc.LockModel();
    EXPECT_EQ(m.Table(5, 0, 0)->mode & (kModeDownload | kModeUpload | kModeBlocked), 0);
    EXPECT_EQ(m.Table(29, 0, 0)->mode & (kModeDownload | kModeUpload | kModeBlocked), kModeBlocked);
}

}  // namespace
}  // namespace trovana
