// Comparing the demo plant with trovana-sim's devices over loopback UDP: trovana-cli diff names
// exactly the values changed in a device, with both sides, and leaves the project's files as
// they were; the same side read inside a running, polling connection leaves the project's
// tables, modes, checksums and modified state untouched; usage and connection errors end with
// exit status 2.
#include <gtest/gtest.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <sstream>

#include "comm/serial_comm.h"
#include "comm/side_read.h"
#include "model/table_compare.h"
#include "process.h"
#include "storage/project.h"
#include "test_support.h"

namespace trovana {
namespace {

using namespace std::chrono_literals;
using testing::RunProgram;

constexpr int kBase = 160;  // device n on 127.0.0.(160 + n)

// A copy of the demo plant on this test's addresses and port, and a simulator for it.
struct Plant {
    // Declared before sim, so it is destroyed after it: the simulator was started on the files of
    // this copy.
    testing::DemoCopy copy;
    testing::SimProcess sim;
    uint16_t port = 0;

    bool Start() {
        // A port that another program took meanwhile gives way to another free one.
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (attempt > 0) sim.Stop();
            const uint16_t p = testing::FreeUdpPort();
            std::string ip = "#\r\n\r\n0:[" + std::to_string(p) + "]\r\n";
            for (int d = 1; d <= 75; ++d) {
                const uint32_t a = d <= 3 ? (127u | uint32_t(kBase + d) << 24) : 0u;
                ip += std::to_string(d) + ":[" + std::to_string(static_cast<int32_t>(a)) + "]\r\n";
            }
            testing::WriteFileBytes(copy.Path() / "Demo.vok" / "IpConfig.tab", ip);
            if (sim.Start({"--project", copy.Main(), "--udp", "--port", std::to_string(p),
                           "--seconds", "120"},
                          10s)) {
                port = p;
                return true;
            }
        }
        return false;
    }
    bool Command(const std::string& line) {
        const auto answer = sim.Command(line);
        return answer && answer->rfind("OK", 0) == 0;
    }
    std::map<std::string, std::string> Files() const {
        std::map<std::string, std::string> files;
        for (const std::string& f : testing::AllFiles(copy.Path()))
            files[f] = testing::ReadFileBytes(copy.Path() / f);
        return files;
    }
};

// Keeps the lines whose first tab-separated field is exactly kind, in the order printed. The tab
// in the comparison stops a longer word with the same beginning from matching.
std::vector<std::string> Lines(const std::string& text, const std::string& kind) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(kind + "\t", 0) == 0) out.push_back(line);
    }
    return out;
}

// Runs the diff for device 2 over UDP and returns its value lines. The whole result goes to r, so
// that callers can also check the exit status and the table lines. The program's own limit of 30 s
// lies below the 60 s given to RunProgram.
std::vector<std::string> Diff(const Plant& plant, std::vector<std::string> extra,
                              testing::ProcessResult& r) {
    std::vector<std::string> args{"diff",  plant.copy.Main(), "--device", "2",
                                  "--udp", "--seconds",       "30"};
    args.insert(args.end(), extra.begin(), extra.end());
    r = RunProgram("trovana-cli", args, 60s);
    return Lines(r.out, "value");
}

TEST(DiffE2e, NamesExactlyTheValuesChangedInTheDeviceAndChangesNoFile) {
    Plant plant;
    ASSERT_TRUE(plant.Start());
    const auto before = plant.Files();

    testing::ProcessResult r;
    EXPECT_TRUE(Diff(plant, {}, r).empty()) << r.out;
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const auto equal = Lines(r.out, "table");
    ASSERT_FALSE(equal.empty());
    for (const std::string& line : equal)
        EXPECT_NE(line.find("\tequal"), std::string::npos) << line;

    // One value each: the first word of global table 5 and the first position point of the
    // second layout block (segment 16) of device 2.
    ASSERT_TRUE(plant.Command("change 2 5"));
    ASSERT_TRUE(plant.Command("change 2 22"));
    const auto values = Diff(plant, {}, r);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(values, (std::vector<std::string>{"value\t5\t-\tIndex 0\tWert\t0\t256",
                                                "value\t22\t-\tSegment 16\tPosPkt\t0\t256"}));
    const auto tables = Lines(r.out, "table");
    EXPECT_EQ(tables.size(), equal.size());
    for (const std::string& line : tables) {
        const bool changed = line.rfind("table\t5\t", 0) == 0 || line.rfind("table\t22\t", 0) == 0;
        EXPECT_NE(line.find(changed ? "\tdiffers\t1 value" : "\tequal"), std::string::npos) << line;
    }

    // --table narrows the read to the tables named.
    EXPECT_EQ(Diff(plant, {"--table", "22", "--table", "1"}, r),
              (std::vector<std::string>{"value\t22\t-\tSegment 16\tPosPkt\t0\t256"}));
    EXPECT_EQ(Lines(r.out, "table").size(), 2u);

    // It has the vehicle type selected again that it had before the reads.
    const auto status = plant.sim.Command("status").value_or("");
    EXPECT_EQ(status.rfind("device 1: vehicle type 0", 0), 0u) << status;
    std::string all = status;
    while (auto more = plant.sim.ReadLine(200ms))
        all += "\n" + *more;
    EXPECT_NE(all.find("device 2: vehicle type 0,"), std::string::npos) << all;
    // The device still holds its changes: nothing was written to it.
    for (const std::string kind : {"write-table", "write-param"}) {
        EXPECT_EQ(plant.sim.Command("requests 2 " + kind).value_or(""),
                  "OK device 2 requests " + kind + " 0");
    }
    EXPECT_EQ(plant.Files(), before);
    EXPECT_EQ(plant.sim.Stop(), 0);
}

// A table whose file the open could not take is named as not comparable, with the reason, and
// the comparison does not end as equal; the other tables are compared as ever.
TEST(DiffE2e, ATableFileTheOpenCouldNotTakeIsNotComparable) {
    Plant plant;
    ASSERT_TRUE(plant.Start());
    const auto dir = plant.copy.Path() / "Demo.vok";
    std::filesystem::remove(dir / "00_05_00.tab");
    std::filesystem::create_directory(dir / "00_05_00.tab");
    std::string noise(300, '\0');
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<char>((i * 37 + 11) % 256);
    testing::WriteFileBytes(dir / "00_02_00.tab", noise);
    const struct {
        std::vector<std::string> extra;
        std::vector<std::string> expected;
    } cases[] = {
        {{},
         {"table\t2\t-\tnot comparable\tthe project file was not taken in full: ",
          "table\t5\t-\tnot comparable\tthe project file was not taken in full: the file is not "
          "a regular file"}},
        {{"--table", "5"},
         {"table\t5\t-\tnot comparable\tthe project file was not taken in full: the file is not "
          "a regular file"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extra.size());
        testing::ProcessResult r;
        EXPECT_TRUE(Diff(plant, c.extra, r).empty()) << r.out;
        EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
        std::vector<std::string> notComparable;
        size_t equal = 0;
        for (const std::string& line : Lines(r.out, "table")) {
            if (line.find("\tnot comparable\t") != std::string::npos) {
                notComparable.push_back(line);
            } else {
                EXPECT_NE(line.find("\tequal"), std::string::npos) << line;
                ++equal;
            }
        }
        ASSERT_EQ(notComparable.size(), c.expected.size()) << r.out;
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(notComparable[i].rfind(c.expected[i], 0), 0u) << notComparable[i];
        EXPECT_EQ(equal > 0, c.extra.empty()) << r.out;
    }
    EXPECT_EQ(plant.sim.Stop(), 0);
}

TEST(DiffE2e, UsageAndConnectionErrorsEndWithStatusTwo) {
    Plant plant;
    ASSERT_TRUE(plant.Start());
    const std::string main = plant.copy.Main();
    // In order: no device, no connection, two connections, a table number out of range, a table
    // that is no number, device 9, which has address 0 in IpConfig.tab, and no project.
    const std::vector<std::vector<std::string>> usage = {
        {"diff", main, "--udp"},
        {"diff", main, "--device", "2"},
        {"diff", main, "--device", "2", "--udp", "--serial", "/dev/null"},
        {"diff", main, "--device", "2", "--udp", "--table", "33"},
        {"diff", main, "--device", "2", "--udp", "--table", "x"},
        {"diff", main, "--device", "9", "--udp"},
        {"diff", "--device", "2", "--udp"},
    };
    // These runs come before the device is silenced, so their status 2 cannot stem from a missing
    // answer.
    for (const auto& args : usage) {
        SCOPED_TRACE(args.back());
        EXPECT_EQ(RunProgram("trovana-cli", args, 30s).exitCode, 2);
    }
    // A device that does not answer: nothing could be read.
    ASSERT_TRUE(plant.Command("silent 2 on"));
    const auto r = RunProgram(
        "trovana-cli", {"diff", main, "--device", "2", "--udp", "--table", "5", "--seconds", "20"},
        60s);
    // Status 2 does not suppress the output: the table still gets its line, with the reason in
    // place of a result.
    EXPECT_EQ(r.exitCode, 2) << r.out;
    EXPECT_EQ(Lines(r.out, "table"),
              (std::vector<std::string>{"table\t5\t-\tnot readable\tthe device did not answer"}));
    EXPECT_EQ(plant.sim.Stop(), 0);
}

TEST(DiffE2e, ReadsOverTheSerialLineToo) {
    testing::DemoCopy copy;
    testing::SimProcess sim;
    ASSERT_TRUE(sim.Start({"--project", copy.Main(), "--serial", "--seconds", "60"}, 10s));
    std::string pty;
    // The simulator names its serial device among its start lines; the first one beginning with
    // /dev/ is handed to the program.
    for (const std::string& line : sim.StartLines()) {
        if (pty.empty() && line.rfind("/dev/", 0) == 0) pty = line;
    }
    ASSERT_FALSE(pty.empty());
    // With no answer, rfind on the empty string gives npos, not 0, so the assertion fails as it
    // should.
    ASSERT_EQ(sim.Command("change 1 21").value_or("").rfind("OK", 0), 0u);
    const auto r = RunProgram(
        "trovana-cli",
        {"diff", copy.Main(), "--device", "1", "--serial", pty, "--table", "21", "--seconds", "20"},
        60s);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    // Again the high byte goes from 0 to 1: 101 is 0x0065 and 357 is 0x0165.
    EXPECT_EQ(Lines(r.out, "value"),
              (std::vector<std::string>{"value\t21\t-\tSegment 1\tPosPkt\t101\t357"}));
    EXPECT_EQ(sim.Stop(), 0);
}

// Collects the replies of one side read from the thread.
class Replies final : public UiPort {
  public:
    explicit Replies(SideReadRequest request) : copy_(std::move(request)) {}
    // Runs on the connection's thread while the test waits. The lock is released before the
    // notification, so the woken waiter does not run straight into a held mutex.
    void Post(UiMessage m) override {
        {
            std::lock_guard lock(mutex_);
            copy_.Take(m);
        }
        cv_.notify_all();
    }
    // The predicate is checked before sleeping, so replies that came earlier are not missed and a
    // spurious wakeup does no harm. Returns false when the time runs out first.
    bool WaitComplete(std::chrono::milliseconds within) {
        std::unique_lock lock(mutex_);
        return cv_.wait_for(lock, within, [this] { return copy_.Complete(); });
    }
    // Hands out a reference without the lock, so call it once the connection has stopped, as the
    // test below does.
    const SideCopy& Copy() const { return copy_; }

  private:
    std::mutex mutex_;
    std::condition_variable cv_;
    SideCopy copy_;
};

struct StoreImage {
    std::vector<std::vector<uint8_t>> data;
    std::vector<uint16_t> crcs;
    std::vector<uint8_t> modes;
    bool operator==(const StoreImage&) const = default;
};

// Copies the tables under one model lock, so the image shows a single moment and stays comparable
// after the model changes. Catalogue numbers start at 1 and include kCatalogueSize.
StoreImage Image(CTrovana3Doc& doc) {
    StoreImage s;
    auto m = doc.LockModel();
    for (unsigned n = 1; n <= kCatalogueSize; ++n) {
        const CTabPrj* t = m.Table(n);
        s.data.emplace_back(t->Data().begin(), t->Data().end());
        s.crcs.push_back(t->pcCrc);
        s.modes.push_back(t->mode);
    }
    return s;
}

TEST(DiffE2e, ASideReadInARunningConnectionLeavesTheProjectUntouched) {
    ASSERT_TRUE(testing::LoadGermanTexts());
    Plant plant;
    ASSERT_TRUE(plant.Start());
    ASSERT_TRUE(plant.Command("change 2 5"));
    ASSERT_TRUE(plant.Command("change 2 22"));
    CollectingConsole console;
    CTrovana3Doc doc;
    doc.SetConsole(&console);
    ASSERT_TRUE(OpenProject(doc, plant.copy.Main(), nullptr));
    doc.ClearModified();
    const StoreImage before = Image(doc);
    const uint16_t global = CatalogueNumber(5, 0, 0);
    const uint16_t block = CatalogueNumber(22, 2, 0);
    const uint16_t vehicleType = CatalogueNumber(29, 0, 1);

    const SideReadRequest request{2, 3, {global, block, vehicleType}};
    Replies replies(request);
    SharedState shared;
    // Polling device 2 as the desktop program does, with no release switched on.
    shared.selectedDevice = 2;
    CSerialComm comm(doc, shared, &replies, &console);
    CommConfig config;
    config.timing.requestPause = 2ms;
    comm.SetConfig(config);
    // The thread's own count of requests: a few passes of polling before and after the read.
    const auto polled = [&comm](uint64_t since) {
        for (int i = 0; i < 2000 && comm.RequestsSent() < since + 10; ++i)
            std::this_thread::sleep_for(10ms);
        return comm.RequestsSent() >= since + 10;
    };
    ASSERT_TRUE(comm.Start(true));
    ASSERT_TRUE(polled(0));
    comm.Post(SideReadMessage(request));
    ASSERT_TRUE(replies.WaitComplete(20s));
    ASSERT_TRUE(polled(comm.RequestsSent()));
    comm.Stop();

    std::map<uint16_t, size_t> differing;
    {
        auto m = doc.LockModel();
        for (uint16_t n : request.tables) {
            const SideReadReply* r = replies.Copy().Table(n);
            ASSERT_NE(r, nullptr);
            ASSERT_EQ(r->status, SideReadStatus::Read) << n;
            differing[n] = CompareWithProject(m, n, r->bytes).DifferingCount();
        }
    }
    EXPECT_EQ(differing, (std::map<uint16_t, size_t>{{global, 1}, {block, 1}, {vehicleType, 0}}));
    EXPECT_TRUE(Image(doc) == before);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(plant.sim.Stop(), 0);
}

}  // namespace
}  // namespace trovana
