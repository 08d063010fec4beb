// trovana-cli sync and log as processes against trovana-sim over loopback UDP.
#include <gtest/gtest.h>
#include <unistd.h>

#include <regex>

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
        int differing = 0;
        std::istringstream lines(crcList);
        std::string line;
        const std::regex row(
            R"((\d+)\t(\d+)\t(\d+)\t(\d+)\t([^\t]*)\t([0-9A-F]{4})\t([0-9A-F]{4}))");
        while (std::getline(lines, line)) {
            std::smatch m;
            if (!std::regex_match(line, m, row)) continue;
            if (m[3] != "1" && m[3] != "0") continue;
            if (m[5] != "Autosync" && m[5] != "Autosync/Up") continue;
            if (m[6] != m[7]) ++differing;
        }
        return differing;
    }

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
    const auto crc = RunProgram("trovana-cli", {"crc", main});
    ASSERT_EQ(crc.exitCode, 0);
    EXPECT_EQ(Differing(crc.out), 0) << crc.out;

    // Already in step: the next run agrees at its first report, without a release.
    const auto again = RunProgram("trovana-cli", {"sync", main, "--udp", "--seconds", "30"});
    EXPECT_EQ(again.exitCode, 0) << again.out;
}

TEST_F(CommCliTest, UploadTakesTheDevicesTables) {
    // The devices hold the project's tables, and device 1 changed its speed table itself.
    auto sim = Sim({"--project", main});
    ASSERT_EQ(sim->Command("change 1 22").value_or("").rfind("OK", 0), 0u);
    const auto r = RunProgram("trovana-cli", {"sync", main, "--udp", "--device", "1", "--release",
                                              "upload", "--seconds", "60", "--save"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Vok 1: Index 22: Tabelle im Vok neu"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Receive Table: Slave:1 Index: 0x25"), std::string::npos) << r.out;
    const auto crc = RunProgram("trovana-cli", {"crc", main});
    EXPECT_EQ(Differing(crc.out), 0) << crc.out;
}

TEST_F(CommCliTest, ASilentDeviceIsNotInStepWhenTheTimeRunsOut) {
    auto sim = Sim({"--devices", "2", "--address-base", "127.0.0." + std::to_string(kBase)});
    const auto r = RunProgram("trovana-cli", {"sync", main, "--udp", "--device", "1", "--release",
                                              "download", "--seconds", "2"});
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    EXPECT_NE(r.out.find("Communication Stopped"), std::string::npos);
}

TEST_F(CommCliTest, UsageErrors) {
    EXPECT_EQ(RunProgram("trovana-cli", {"sync", main}).exitCode, 2);
    EXPECT_EQ(RunProgram("trovana-cli", {"sync", main, "--udp", "--release", "sideways"}).exitCode,
              2);
    EXPECT_EQ(RunProgram("trovana-cli", {"log", main, "--udp"}).exitCode, 2);
    EXPECT_EQ(RunProgram("trovana-cli", {"sync", main, "--serial", "/nonexistent/tty", "--device",
                                         "1", "--seconds", "5"})
                  .exitCode,
              2);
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
    EXPECT_EQ(longer.substr(0, log.size()), log);
    EXPECT_GT(longer.size(), log.size());
}

}  // namespace
}  // namespace trovana
