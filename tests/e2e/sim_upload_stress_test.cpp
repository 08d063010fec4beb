// The communication thread, over loopback UDP against trovana-sim, uploads tables whose length
// the device changes over and over, while another thread copies the same tables the way a view
// does. Under the sanitizers this shows that a reply resizing a table never meets a reader.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <sstream>
#include <thread>

#include "comm/serial_comm.h"
#include "process.h"
#include "test_support.h"

namespace trovana {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

constexpr uint8_t kDevice = 1;  // on 127.0.0.161

struct Stressed {
    unsigned table;
    unsigned device;   // in the catalogue number: 0 for a shared table
    const char* name;  // as the simulator's commands name it: T F
    size_t longest;
};
// A shared table, a table of the device and a vehicle-type table.
constexpr std::array<Stressed, 3> kTables{{
    {5, 0, "5 0", 240},
    {25, kDevice, "25 0", 240},
    {29, 0, "29 0", 238},
}};

struct NullPort final : UiPort {
    void Post(UiMessage) override {}
};

// What a view keeps of a table: its rows, copied under the lock.
struct Snapshot {
    Bytes bytes;
    size_t length = 0;
    bool jobs = false;  // an upload or a write-back is waiting
};

class UploadStressTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testing::LoadGermanTexts());
        port = testing::FreeUdpPort();
        ASSERT_TRUE(sim.Start({"--devices", "1", "--udp", "--address-base", "127.0.0.160", "--port",
                               std::to_string(port), "--seconds", "120"}));
        ASSERT_TRUE(doc.CreateAllTables());
        {
            auto m = doc.LockModel();
            m.glob().minDevice = 1;
            m.glob().maxDevice = 1;
            m.glob().maxVehicleType = 0;
            m.glob().layoutBlocks = 4;  // table 25 holds plain bytes
            m.glob().commType = kCommUdp;
            for (const Stressed& s : kTables) {
                const unsigned n = CatalogueNumber(s.table, s.device, 0);
                CTabPrj& tab = *m.Table(n);
                tab.SetTableLength(16, m.TableClass(n));
                tab.mode = kModeUsed | kModeAutosync;
                m.glob().tables[s.table].mode = kModeUsed | kModeAutosync;
                m.glob().tables[s.table].byteCount = 16;
            }
        }
        doc.RecalcPcCrc(0, true);
        doc.udpPort = port;
        doc.ikbAddresses.Append(kDevice, IpFromOctets(127, 0, 0, 160 + kDevice));
        // The device starts with tables of its own, so that the first upload finds data.
        for (const Stressed& s : kTables)
            ASSERT_TRUE(Change(s, 20));
        shared.selectedDevice = kDevice;
        shared.uploadRelease = true;
        shared.connection = ConnectionStatus::Offline;
        CommConfig config;
        config.timing.requestPause = 2ms;
        comm.SetConfig(config);
    }
    void TearDown() override {
        comm.Stop(false);
        EXPECT_EQ(sim.Stop(), 0);
    }

    bool Change(const Stressed& s, size_t length) {
        const auto answer =
            sim.Command("change 1 " + std::string(s.name) + " " + std::to_string(length));
        return answer && answer->rfind("OK ", 0) == 0;
    }
    // The words after the colon of a control answer, read as hexadecimal numbers.
    std::optional<std::vector<unsigned>> Words(const std::string& command) {
        const auto answer = sim.Command(command);
        if (!answer || answer->rfind("OK ", 0) != 0) return std::nullopt;
        const auto colon = answer->find(':');
        if (colon == std::string::npos) return std::nullopt;
        std::istringstream in(answer->substr(colon + 1));
        std::vector<unsigned> words;
        for (std::string hex; in >> hex;)
            words.push_back(static_cast<unsigned>(std::stoul(hex, nullptr, 16)));
        return words;
    }
    std::optional<Bytes> DeviceBytes(const Stressed& s) {
        const auto words = Words("table 1 " + std::string(s.name));
        if (!words) return std::nullopt;
        return Bytes(words->begin(), words->end());
    }
    std::array<Snapshot, kTables.size()> TakeSnapshots() {
        std::array<Snapshot, kTables.size()> shots;
        auto m = doc.LockModel();
        for (size_t i = 0; i < kTables.size(); ++i) {
            const CTabPrj& tab = *m.Table(kTables[i].table, kTables[i].device, 0);
            shots[i].bytes.assign(tab.Data().begin(), tab.Data().end());
            shots[i].length = tab.Length();
            shots[i].jobs = (tab.mode & (kModeUpload | kModeDownload)) != 0;
        }
        return shots;
    }
    // PC and device hold the same bytes, the device reports no change of its own and the PC has
    // no upload or write-back waiting (bounded wait).
    bool Settled(std::chrono::seconds limit) {
        const auto end = Clock::now() + limit;
        while (Clock::now() < end) {
            const auto shots = TakeSnapshots();
            const auto block = Words("crc 1");
            bool settled = block && block->size() == kDeviceTables;
            for (size_t i = 0; i < kTables.size() && settled; ++i) {
                settled = !shots[i].jobs && (*block)[kTables[i].table] != 0xAAAA &&
                          DeviceBytes(kTables[i]) == shots[i].bytes;
            }
            if (settled) return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

    testing::SimProcess sim;
    uint16_t port = 0;
    CTrovana3Doc doc;
    SharedState shared;
    NullPort ui;
    CollectingConsole console;
    CSerialComm comm{doc, shared, &ui, &console};
};

TEST_F(UploadStressTest, TablesChangingTheirLengthAreUploadedWhileAViewCopiesThem) {
    ASSERT_TRUE(comm.Start(true));
    std::atomic<bool> torn{false};
    std::array<std::set<size_t>, kTables.size()> seen;
    const auto end = Clock::now() + 4s;
    std::thread view([&] {
        while (Clock::now() < end) {
            const auto shots = TakeSnapshots();
            for (size_t i = 0; i < shots.size(); ++i) {
                if (shots[i].bytes.size() != shots[i].length) torn = true;
                seen[i].insert(shots[i].length);
            }
            std::this_thread::sleep_for(1ms);
        }
    });
    bool changed = true;
    for (unsigned i = 0; Clock::now() < end; ++i) {
        const Stressed& s = kTables[i % kTables.size()];
        changed = changed && Change(s, 1 + (i * 97) % s.longest);
        std::this_thread::sleep_for(100ms);
    }
    view.join();
    EXPECT_TRUE(changed);
    EXPECT_FALSE(torn);
    for (size_t i = 0; i < kTables.size(); ++i)
        EXPECT_GE(seen[i].size(), 3u) << "table " << kTables[i].table;

    // Left alone, PC and device come to agree; a last change then arrives whole.
    ASSERT_TRUE(Settled(30s));
    for (const Stressed& s : kTables)
        ASSERT_TRUE(Change(s, 77));
    ASSERT_TRUE(Settled(30s));
    for (const Snapshot& shot : TakeSnapshots())
        EXPECT_EQ(shot.length, 77u);
}

}  // namespace
}  // namespace trovana
