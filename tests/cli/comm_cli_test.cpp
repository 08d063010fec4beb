// trovana-cli sync and log as processes against trovana-sim over loopback UDP.
#include <gtest/gtest.h>
#include <unistd.h>

#include <regex>
#include <thread>

#include "model/ikb_addr_list.h"
#include "platform/udp_socket.h"
#include "process.h"
#include "test_support.h"

namespace trovana {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::RunProgram;
using testing::SimProcess;

// A copy of the demo plant whose devices sit on 127.0.0.(base + n) at a port of this process.
class CommCliTest : public ::testing::Test {
  protected:
    void SetUp() override {
        port = testing::FreeUdpPort();
        main = dir.Main();
        std::string ip = "#\r\n\r\n0:[" + std::to_string(port) + "]\r\n";
        for (int d = 1; d <= 75; ++d) {
            const uint32_t a = d <= 3 ? (127u | uint32_t(kBase + d) << 24) : 0u;
            ip += std::to_string(d) + ":[" + std::to_string(static_cast<int32_t>(a)) + "]\r\n";
        }
        testing::WriteFileBytes(dir.Path() / "Demo.vok" / "IpConfig.tab", ip);
    }
    // Gives the simulator the port written to IpConfig.tab, so that the commands and the devices
    // meet there. The caller owns the process object and has to keep it for as long as the devices
    // should answer. EXPECT is used because ASSERT cannot return from a function with a result.
    std::unique_ptr<SimProcess> Sim(const std::vector<std::string>& extra) {
        std::vector<std::string> args = {"--udp", "--port", std::to_string(port), "--seconds",
                                         "120"};
        args.insert(args.end(), extra.begin(), extra.end());
        auto sim = std::make_unique<SimProcess>();
        EXPECT_TRUE(sim->Start(args, 10s));
        return sim;
    }
    // Device checksums against PC checksums of device 1's tables from `crc`.
    static int Differing(const std::string& crcList) {
        // Counts rows whose two checksums differ, among rows with 1 or 0 in the third column and a
        // synchronised mode. A row ending in "Autosync", 1A2B, 1A2C adds one. Text without any
        // matching row gives 0 as well, so the download test asserts that crc succeeded before it
        // relies on the count.
        int differing = 0;
        std::istringstream lines(crcList);
        std::string line;
        const std::regex row(
            R"((\d+)\t(\d+)\t(\d+)\t(\d+)\t([^\t]*)\t([0-9A-F]{4})\t([0-9A-F]{4}))");
        while (std::getline(lines, line)) {
            std::smatch m;
            // The expression must fit the whole line, so headings and other text drop out here.
            // The checksums have to be exactly four upper-case hex digits.
            if (!std::regex_match(line, m, row)) continue;
            if (m[3] != "1" && m[3] != "0") continue;
            if (m[5] != "Autosync" && m[5] != "Autosync/Up") continue;
            if (m[6] != m[7]) ++differing;
        }
        return differing;
    }

    static int Occurrences(const std::string& text, const std::string& part) {
        int n = 0;
        // The search moves on by one character, not by the length of the part, so overlapping
        // matches count too: "aa" is found twice in "aaa".
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }

    // Device n is 127.0.0.(70 + n), so the three devices take .71 to .73. The tests pass the same
    // base to --address-base; if the two differed, the project would send to addresses where no
    // device listens.
    static constexpr int kBase = 70;
    testing::DemoCopy dir;
    uint16_t port = 0;
    std::string main;
};

TEST_F(CommCliTest, DownloadBringsAnEmptyDeviceInStepAndSaveKeepsItsChecksums) {
    auto sim = Sim({"--devices", "1-3", "--address-base", "127.0.0." + std::to_string(kBase)});
    const auto r = RunProgram("trovana-cli", {"sync", main, "--udp", "--device", "1", "--release",
                                              "download", "--seconds", "60", "--save"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Tabellen stimmen \xC3\xBC"
                         "berein !"),
              std::string::npos);
    // A download changes no table of the project: the save rewrites none of their files.
    for (const std::string& f : dir.Written())
        EXPECT_TRUE(!f.ends_with(".tab") || f == "Demo.vok/IpConfig.tab") << f;
    const auto crc = RunProgram("trovana-cli", {"crc", main});
    ASSERT_EQ(crc.exitCode, 0);
    EXPECT_EQ(Differing(crc.out), 0) << crc.out;

    // Already in step: the next run agrees at its first report, without a release.
    const auto again = RunProgram("trovana-cli", {"sync", main, "--udp", "--seconds", "30"});
    EXPECT_EQ(again.exitCode, 0) << again.out;
}

TEST_F(CommCliTest, UploadTakesTheDevicesTables) {
    // The devices hold the project's tables, and device 1 changed one of them itself: its speed
    // table or its parameter table.
    const struct {
        const char* table;
        const char* found;
        // The index printed here is the table number plus 0x0F, so table 22 appears as 0x25. The
        // parameter table, number 0, has a message of its own that gives the length instead.
        const char* received;
    } cases[] = {
        {"22", "Vok 1: Index 22: Tabelle im Vok neu", "Receive Table: Slave:1 Index: 0x25"},
        {"0", "Vok 1: Index 0: Tabelle im Vok neu", "Receive Table: Slave:1 Parameter Len: 188"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        // Declared inside the loop so that the first case's simulator object is gone before the
        // second starts on the same port. The second case also begins with the project as the
        // first one saved it, including the table taken from device 1.
        auto sim = Sim({"--project", main});
        // rfind from position 0 tests for a prefix. A missing answer becomes an empty string and
        // fails as well. The assertion stops the case here, because without a changed table there
        // is nothing to upload.
        ASSERT_EQ(sim->Command(std::string("change 1 ") + c.table).value_or("").rfind("OK", 0), 0u);
        const auto r =
            RunProgram("trovana-cli", {"sync", main, "--udp", "--device", "1", "--release",
                                       "upload", "--seconds", "30", "--save"});
        EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
        EXPECT_NE(r.out.find(c.found), std::string::npos) << r.out;
        // Taken once, then in step: no upload that repeats.
        EXPECT_EQ(Occurrences(r.out, c.received), 1) << r.out;
        const auto crc = RunProgram("trovana-cli", {"crc", main});
        EXPECT_EQ(Differing(crc.out), 0) << crc.out;
    }
}

TEST_F(CommCliTest, ASilentDeviceIsNotInStepWhenTheTimeRunsOut) {
    // Only device 2 is simulated, while sync is asked for device 1, so no request of the run gets
    // an answer.
    auto sim = Sim({"--devices", "2", "--address-base", "127.0.0." + std::to_string(kBase)});
    const auto r = RunProgram("trovana-cli", {"sync", main, "--udp", "--device", "1", "--release",
                                              "download", "--seconds", "2"});
    // Exit code 1 means that the run took place but did not end in step. Commands that cannot
    // start at all end with 2, as the usage tests below check.
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    EXPECT_NE(r.out.find("Communication Stopped"), std::string::npos);
}

TEST_F(CommCliTest, UsageErrors) {
    // Names neither --udp nor --serial, so there is no way to reach the devices.
    EXPECT_EQ(RunProgram("trovana-cli", {"sync", main}).exitCode, 2);
    EXPECT_EQ(RunProgram("trovana-cli", {"sync", main, "--udp", "--release", "sideways"}).exitCode,
              2);
    // log needs a --device, whereas sync runs without one, as the second run of the download test
    // does.
    EXPECT_EQ(RunProgram("trovana-cli", {"log", main, "--udp"}).exitCode, 2);
    // The arguments are well formed here; it is opening the serial port that fails, and this ends
    // with 2 like a usage error.
    EXPECT_EQ(RunProgram("trovana-cli", {"sync", main, "--serial", "/nonexistent/tty", "--device",
                                         "1", "--seconds", "5"})
                  .exitCode,
              2);
    // One device only, and one of the project's (1 to 3).
    for (const char* command : {"sync", "log"}) {
        SCOPED_TRACE(command);
        const auto twice = RunProgram("trovana-cli", {command, main, "--udp", "--device", "1",
                                                      "--device", "2", "--seconds", "5"});
        EXPECT_EQ(twice.exitCode, 2);
        EXPECT_NE(twice.err.find("--device may be given only once"), std::string::npos)
            << twice.err;
        const auto outside =
            RunProgram("trovana-cli", {command, main, "--udp", "--device", "4", "--seconds", "5"});
        EXPECT_EQ(outside.exitCode, 2);
        EXPECT_NE(outside.err.find("--device 4 is not a device of the project (1..3)"),
                  std::string::npos)
            << outside.err;
    }
}

TEST_F(CommCliTest, ASocketThatCannotBeBoundEndsSyncAndLogAtOnce) {
    // The project's port is held on the address the commands bind.
    const auto held = platform::OpenUdpSocket(IpFromOctets(127, 0, 0, 1), port);
    ASSERT_TRUE(held.socket) << held.message;
    // Ends before the system's own words for the reason, which the test leaves open.
    const std::string inUse = "Cannot bind UDP 127.0.0.1:" + std::to_string(port) + ": ";
    const struct {
        const char* command;
        const char* bind;
        std::string reason;
    } cases[] = {
        {"sync", "127.0.0.1", inUse},
        {"log", "127.0.0.1", inUse},
        {"sync", "192.0.2.1", "Cannot bind UDP 192.0.2.1:"},  // no address of this machine
        {"log", "192.0.2.1", "Cannot bind UDP 192.0.2.1:"},
        {"sync", "300.1.1.1", "--bind expects an IPv4 address"},
        {"log", "127.1", "--bind expects an IPv4 address"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.bind);
        const auto r = RunProgram("trovana-cli", {c.command, main, "--udp", "--bind", c.bind,
                                                  "--device", "1", "--seconds", "5"});
        EXPECT_EQ(r.exitCode, 2) << r.out << r.err;
        // Both streams are searched, so the test does not fix which of them carries the message.
        EXPECT_NE((r.out + r.err).find(c.reason), std::string::npos) << r.out << r.err;
    }
}

TEST_F(CommCliTest, AUdpPortNoDatagramCanCarryIsRefusedNotCut) {
    // Cut to 16 bits, the port would be the one the devices answer on.
    auto sim = Sim({"--devices", "1-3", "--address-base", "127.0.0." + std::to_string(kBase)});
    // Adding 65536 leaves the low 16 bits as they were: port 50000 becomes 115536, and 115536 mod
    // 65536 is 50000 again. A cut value would thus reach the running simulator and the sync could
    // succeed.
    const std::string wide = std::to_string(65536 + port);
    const fs::path ip = dir.Path() / "Demo.vok" / "IpConfig.tab";
    std::string bytes = testing::ReadFileBytes(ip);
    const std::string line = "0:[" + std::to_string(port) + "]";
    // Without this check a missing line would pass npos to replace, which throws instead of giving
    // a readable failure.
    ASSERT_NE(bytes.find(line), std::string::npos);
    bytes.replace(bytes.find(line), line.size(), "0:[" + wide + "]");
    testing::WriteFileBytes(ip, bytes);
    const auto r = RunProgram("trovana-cli", {"sync", main, "--udp", "--device", "1", "--release",
                                              "download", "--seconds", "10"});
    EXPECT_EQ(r.exitCode, 2) << r.out << r.err;
    EXPECT_NE(r.out.find("UDP port " + wide + " is outside 1..65535"), std::string::npos) << r.out;
    // The simulator does not cut it either.
    SimProcess refused;
    // No --port is given this time, so the simulator has to take the port from the project, where
    // it is out of range.
    EXPECT_FALSE(refused.Start({"--project", main, "--udp", "--seconds", "5"}));
}

TEST_F(CommCliTest, LogRecordsIntoVokLog) {
    auto sim = Sim({"--devices", "1", "--address-base", "127.0.0." + std::to_string(kBase)});
    const auto r =
        RunProgram("trovana-cli", {"log", main, "--device", "1", "--udp", "--seconds", "2"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::string log = testing::ReadFileBytes(dir.Path() / "VokLog.log");
    EXPECT_EQ(log.rfind("#", 0), 0u);  // the common header
    EXPECT_NE(log.find("Vok: 1  - START "), std::string::npos) << log;
    EXPECT_NE(log.find("Vok: 1  - STOP "), std::string::npos) << log;
    EXPECT_NE(log.find("\r\n"), std::string::npos);

    const auto appended = RunProgram(
        "trovana-cli", {"log", main, "--device", "1", "--udp", "--seconds", "1", "--append"});
    EXPECT_EQ(appended.exitCode, 0);
    const std::string longer = testing::ReadFileBytes(dir.Path() / "VokLog.log");
    // The first recording must be an exact prefix of the longer file: --append neither rewrites
    // the old lines nor changes a byte of them.
    EXPECT_EQ(longer.substr(0, log.size()), log);
    EXPECT_GT(longer.size(), log.size());

    // A link in the log's place is not followed out of the project, and the console says why.
    const auto outside = dir.Path() / "elsewhere.log";
    testing::WriteFileBytes(outside, "not ours\n");
    // The log has to go first, because create_symlink fails when the name already exists.
    std::filesystem::remove(dir.Path() / "VokLog.log");
    std::filesystem::create_symlink(outside, dir.Path() / "VokLog.log");
    const auto linked = RunProgram(
        "trovana-cli", {"log", main, "--device", "1", "--udp", "--seconds", "1", "--append"});
    EXPECT_NE(linked.out.find("VokLog.log is a symbolic link, which is not followed"),
              std::string::npos)
        << linked.out;
    EXPECT_EQ(testing::ReadFileBytes(outside), "not ours\n");
}

// The sync command ends once nothing more can change and names what is left.
TEST_F(CommCliTest, DownloadEndsOnceOnlyADeviceOwnedTableDiffers) {
    // Table 5 is synchronised upwards (mode 129): the download release never writes it.
    const fs::path table = dir.Path() / "Demo.vok" / "00_05_00.tab";
    std::string bytes = testing::ReadFileBytes(table);
    ASSERT_NE(bytes.find("\r\n1:[5]\r\n"), std::string::npos);
    bytes.replace(bytes.find("\r\n1:[5]\r\n"), 9, "\r\n1:[129]\r\n");
    testing::WriteFileBytes(table, bytes);
    auto sim = Sim({"--devices", "1-3", "--address-base", "127.0.0." + std::to_string(kBase)});
    const auto start = std::chrono::steady_clock::now();
    // The process limit of 120 s is longer than --seconds 90. A sync that waits out its time can
    // thus still end by itself and fail on the measured duration.
    const auto r = RunProgram("trovana-cli",
                              {"sync", main, "--udp", "--device", "1", "--release", "download",
                               "--seconds", "90", "--save"},
                              std::chrono::seconds(120));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    EXPECT_NE(r.out.find("Vok 1: Index 5: not in step: device-owned under the download release"),
              std::string::npos)
        << r.out;
    // It did not wait out its time, and every other table is in step.
    EXPECT_LT(took, std::chrono::seconds(60));
    const auto crc = RunProgram("trovana-cli", {"crc", main});
    // The one difference left is table 5. Differing accepts the mode "Autosync/Up" as well, so a
    // table synchronised upwards still counts.
    EXPECT_EQ(Differing(crc.out), 1) << crc.out;
    // Piped, no progress is shown.
    EXPECT_EQ(r.err.find('\r'), std::string::npos) << r.err;
}

// On a terminal the progress line is cleared before any console line: every line begins on a
// line of its own, and the progress shown last is gone at the end.
TEST_F(CommCliTest, OnATerminalTheProgressLineNeverRunsIntoALine) {
    auto sim = Sim({"--devices", "1-3", "--address-base", "127.0.0." + std::to_string(kBase)});
    const auto r = testing::RunProgramOnTerminal(
        "trovana-cli",
        {"sync", main, "--udp", "--device", "1", "--release", "download", "--seconds", "60"},
        std::chrono::seconds(90));
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find(" written"), std::string::npos) << r.out;
    const std::string clear = "\r\x1b[K";
    int lines = 0;
    for (const std::string part : {"Send Table: ", "Receive ACK: "}) {
        for (size_t at = r.out.find(part); at != std::string::npos; at = r.out.find(part, at + 1)) {
            ++lines;
            const bool own =
                r.out[at - 1] == '\n' ||
                (at >= clear.size() && r.out.compare(at - clear.size(), clear.size(), clear) == 0);
            EXPECT_TRUE(own) << r.out.substr(at > 60 ? at - 60 : 0, 120);
        }
    }
    EXPECT_GT(lines, 0) << r.out;
    // Nothing of the progress is left after the last clear.
    const size_t last = r.out.rfind(clear);
    ASSERT_NE(last, std::string::npos);
    EXPECT_EQ(r.out.find(" written", last), std::string::npos) << r.out.substr(last);
}

TEST_F(CommCliTest, ParallelLeavesADeviceSilentInTheMiddleWhileTheOthersFinish) {
    auto sim = Sim({"--devices", "1-3", "--address-base", "127.0.0." + std::to_string(kBase)});
    // RunProgram blocks until sync ends, so device 2 has to be silenced from a second thread. That
    // thread polls up to 300 times with 50 ms between, about 15 s, and then silences the device
    // whether or not the requests were seen.
    std::thread silence([&sim] {
        // Device 2 stops answering once it has taken a few requests.
        for (int i = 0; i < 300; ++i) {
            const auto answer = sim->Command("requests 2 select-list").value_or("");
            const auto at = answer.rfind(' ');
            // The count is the number after the last space of the answer. An answer without a
            // space, or none at all, leads to another poll.
            if (at != std::string::npos && std::atoi(answer.c_str() + at + 1) >= 4) break;
            std::this_thread::sleep_for(50ms);
        }
        sim->Command("silent 2 on");
    });
    const auto start = std::chrono::steady_clock::now();
    const auto r = RunProgram("trovana-cli",
                              {"sync", main, "--udp", "--parallel", "--device", "1", "--device",
                               "2", "--device", "3", "--release", "download", "--seconds", "90"},
                              std::chrono::seconds(120));
    const auto took = std::chrono::steady_clock::now() - start;
    // Destroying a thread that was not joined ends the program. For that reason no ASSERT, which
    // would return early, may stand between the start of the thread and this line. The join also
    // ends the thread's use of `sim`.
    silence.join();
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    EXPECT_NE(r.out.find("Vok 2: not in step: OFFLINE"), std::string::npos) << r.out;
    for (const char* agreed : {"Vok 1: Synctest: Tabellen stimmen \xC3\xBC",
                               "Vok 3: Synctest: Tabellen stimmen \xC3\xBC"}) {
        EXPECT_NE(r.out.find(agreed), std::string::npos) << agreed << r.out;
    }
    // Only device 2 is left.
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.find(": not in step: ") == std::string::npos) continue;
        EXPECT_EQ(line.rfind("Vok 2: ", 0), 0u) << line;
    }
    // The silent device must not hold the run until its 90 s are over.
    EXPECT_LT(took, std::chrono::seconds(60));
}

TEST_F(CommCliTest, ParallelNamesOneLateDeviceAndOnlyIt) {
    auto sim = Sim({"--devices", "1-3", "--address-base", "127.0.0." + std::to_string(kBase)});
    // Device 2 answers 50 ms after the reply wait.
    ASSERT_EQ(sim->Command("slow 2 300").value_or("").rfind("OK", 0), 0u);
    const auto r = RunProgram("trovana-cli",
                              {"sync", main, "--udp", "--parallel", "--device", "1", "--device",
                               "2", "--device", "3", "--release", "download", "--seconds", "20"},
                              std::chrono::seconds(60));
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    EXPECT_NE(r.out.find("Vok 2: not in step: the device does not answer in time ("),
              std::string::npos)
        << r.out;
    for (const char* agreed : {"Vok 1: Synctest: Tabellen stimmen \xC3\xBC",
                               "Vok 3: Synctest: Tabellen stimmen \xC3\xBC"}) {
        EXPECT_NE(r.out.find(agreed), std::string::npos) << agreed << r.out;
    }
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.find(": not in step: ") == std::string::npos) continue;
        EXPECT_EQ(line.rfind("Vok 2: ", 0), 0u) << line;
    }
}

TEST_F(CommCliTest, ParallelUsageErrors) {
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--serial", "/dev/null", "--parallel", "--device", "1"}, "--parallel works over --udp"},
        {{"--udp", "--parallel"}, "--parallel expects the devices"},
        {{"--udp", "--parallel", "--device", "1", "--device", "4"},
         "--device 4 is not a device of the project (1..3)"},
    };
    // Each case is appended to a complete sync call, so the refusal comes from the added options.
    // --parallel wants its devices named, while plain sync over --udp does without --device.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        std::vector<std::string> args = {"sync", main, "--seconds", "5"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto r = RunProgram("trovana-cli", args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
    }
}

// A table shared by all devices, changed inside device 2 (and, for the conflict, differently
// inside device 3), under the upload release: the change is taken once and goes to the others;
// two different changes are a named conflict and nothing is overwritten on either side.
TEST_F(CommCliTest, ASharedTableChangedInOneDeviceGoesToTheOthers) {
    const struct {
        bool parallel;
        bool conflict;
    } cases[] = {{true, false}, {false, false}, {true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.parallel ? "parallel" : "sequential") +
                     (c.conflict ? ", conflict" : ""));
        testing::DemoCopy copy;
        const std::string project = copy.Main();
        testing::WriteFileBytes(copy.Path() / "Demo.vok" / "IpConfig.tab",
                                testing::ReadFileBytes(dir.Path() / "Demo.vok" / "IpConfig.tab"));
        auto sim = Sim({"--project", project});
        const auto tableOf = [&sim](int device) {
            const auto answer = sim->Command("table " + std::to_string(device) + " 2").value_or("");
            return answer.substr(std::min(answer.size(), answer.find(": ")));
        };
        const std::string before = tableOf(1);
        ASSERT_EQ(sim->Command("change 2 2").value_or("").rfind("OK", 0), 0u);
        // Device 3 changes it back and forth: it reports the table changed, with other bytes.
        if (c.conflict) {
            ASSERT_EQ(sim->Command("change 3 2").value_or("").rfind("OK", 0), 0u);
            ASSERT_EQ(sim->Command("change 3 2").value_or("").rfind("OK", 0), 0u);
        }
        const std::string changed = tableOf(2);
        ASSERT_NE(changed, before);
        // A conflict never comes into step: the run ends at its limit, which need not be long.
        std::vector<std::string> args = {"sync",   project,  "--udp",     "--release",
                                         "upload", "--save", "--seconds", c.conflict ? "10" : "60"};
        for (const char* d :
             c.parallel ? std::vector<const char*>{"1", "2", "3"} : std::vector<const char*>{"2"}) {
            args.insert(args.end(), {"--device", d});
        }
        if (c.parallel) args.push_back("--parallel");
        const auto r = RunProgram("trovana-cli", args, std::chrono::seconds(90));
        const auto crc = RunProgram("trovana-cli", {"crc", project});
        const std::regex shared(R"((^|\n)77\t2\t0\t0\t[^\t]*\t([0-9A-F]{4}))");
        std::smatch pc, pcBefore;
        const std::string crcText = crc.out;
        ASSERT_TRUE(std::regex_search(crcText, pc, shared)) << crcText;
        if (c.conflict) {
            EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
            EXPECT_NE(r.out.find("Index 2: changed differently in Vok 2 and Vok 3"),
                      std::string::npos)
                << r.out;
            EXPECT_EQ(tableOf(1), before);
            EXPECT_EQ(tableOf(2), changed);
            EXPECT_NE(tableOf(3), changed);
            // The project keeps its copy.
            testing::DemoCopy original;
            const auto was = RunProgram("trovana-cli", {"crc", original.Main()});
            const std::string wasText = was.out;
            ASSERT_TRUE(std::regex_search(wasText, pcBefore, shared));
            EXPECT_EQ(pc[2], pcBefore[2]);
            continue;
        }
        EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
        for (int d : c.parallel ? std::vector<int>{1, 2, 3} : std::vector<int>{2})
            EXPECT_EQ(tableOf(d), changed) << "Vok " << d;
        // The project holds the change: its checksum is device 2's.
        const auto list = sim->Command("crc 2").value_or("");
        EXPECT_NE(list.find(pc[2].str()), std::string::npos) << list << crcText;
    }
}

}  // namespace
}  // namespace trovana
