// trovana-cli backup against trovana-sim over loopback UDP: a plant of 20 devices backed up
// with one table changed inside a device and one device silent, and the backup taken as a
// project of its own.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "model/document.h"
#include "process.h"
#include "storage/project.h"
#include "test_support.h"
#include "udp_plant.h"

namespace trovana {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::RunProgram;

constexpr unsigned kDevices = 20;
constexpr uint8_t kBase = 160;  // device n on 127.0.0.(160 + n)

// The lines of a comparison that are not "equal" tables, each after the number of the device
// whose block holds it ("-" for the shared tables).
std::vector<std::string> Findings(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string device;
    for (std::string l; std::getline(in, l);) {
        if (l.rfind("device\t", 0) == 0)
            device = l.substr(7);
        else if (l.find("\tequal") == std::string::npos)
            out.push_back(device + "\t" + l);
    }
    return out;
}

// "OK device 5 table 22: 0a 1b ..." as bytes.
std::vector<uint8_t> HexBytes(const std::string& answer) {
    std::vector<uint8_t> out;
    std::istringstream in(answer.substr(answer.find(':') + 1));
    for (std::string h; in >> h;)
        out.push_back(static_cast<uint8_t>(std::stoul(h, nullptr, 16)));
    return out;
}

TEST(BackupCliTest, ThePlantsTablesBecomeAProjectThatComparesWithTheOriginal) {
    testing::TempDir dir;
    const uint16_t port = testing::FreeUdpPort();
    const fs::path project = dir.Path() / "project";
    ASSERT_TRUE(testing::WriteUdpPlant(project, kDevices, port, kBase));
    const std::string main = (project / "Plant.inf").string();
    testing::SimProcess sim;
    ASSERT_TRUE(sim.Start(
        {"--udp", "--project", main, "--port", std::to_string(port), "--seconds", "120"}, 10s));
    ASSERT_EQ(sim.Command("change 5 22").value_or("").rfind("OK", 0), 0u);
    ASSERT_EQ(sim.Command("silent 9 on").value_or("").rfind("OK", 0), 0u);
    const std::vector<uint8_t> changed = HexBytes(sim.Command("table 5 22").value_or(""));
    ASSERT_FALSE(changed.empty());
    const auto before = testing::FolderBytes(project);

    const fs::path out = dir.Path() / "backup";
    const auto r = RunProgram("trovana-cli", {"backup", main, "--udp", out.string()}, 120s);
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    EXPECT_NE(r.err.find("device 9 did not answer"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("device 5 "), std::string::npos) << r.err;

    // A project of its own beside the report, with nothing of the way it was written.
    std::set<std::string> entries;
    for (const auto& e : fs::directory_iterator(out))
        entries.insert(e.path().filename().string());
    EXPECT_EQ(entries,
              (std::set<std::string>{"Doc", "Plant.inf", "Plant.vok", "backup-report.txt"}));
    for (const auto& [name, bytes] : testing::FolderBytes(out))
        EXPECT_EQ(bytes.find("copy-in-progress"), std::string::npos) << name;

    // The backup opens as a project, holds the device's copy of the changed table and passes
    // the layout test as the original does.
    {
        CTrovana3Doc backup;
        ASSERT_TRUE(OpenProject(backup, out / "Plant.inf", nullptr));
        auto m = backup.LockModel();
        const CTabPrj* tab = m.Table(CatalogueNumber(22, 5, 0));
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(std::vector<uint8_t>(tab->Data().begin(), tab->Data().end()), changed);
    }
    const auto checkMain = RunProgram("trovana-cli", {"check", main});
    const auto checkBackup = RunProgram("trovana-cli", {"check", (out / "Plant.inf").string()});
    EXPECT_EQ(checkBackup.exitCode, checkMain.exitCode) << checkBackup.out << checkBackup.err;

    // Against the original only the changed table differs; the silent device kept the
    // project's tables, and both the comparison and the report name it.
    const auto diff =
        RunProgram("trovana-cli", {"diff", main, "--project", (out / "Plant.inf").string()});
    EXPECT_EQ(diff.exitCode, 1) << diff.err;
    const auto findings = Findings(diff.out);
    ASSERT_GE(findings.size(), 3u) << diff.out;
    const size_t values = findings.size() - 2;
    for (size_t i = 0; i < values; ++i)
        EXPECT_EQ(findings[i].rfind("5\tvalue\t22\t-\t", 0), 0u) << findings[i];
    EXPECT_EQ(findings[values], "5\ttable\t22\t-\tdiffers\t" + std::to_string(values) +
                                    (values == 1 ? " value" : " values"))
        << diff.out;
    EXPECT_EQ(findings.back(),
              "9\tnot read\tno answer to the backup: the project's tables kept "
              "(backup-report.txt)")
        << diff.out;
    const std::string report = testing::ReadFileBytes(out / "backup-report.txt");
    EXPECT_NE(report.find("device\t9\tno answer\t"), std::string::npos) << report;
    EXPECT_NE(report.find("device\t5\tread\t"), std::string::npos) << report;
    EXPECT_NE(report.find("shared tables\tdevice 1\n"), std::string::npos) << report;

    // Nothing changed in the original or in a device.
    EXPECT_EQ(testing::FolderBytes(project), before);
    EXPECT_EQ(sim.Writes(kDevices), 0u);
}

TEST(BackupCliTest, OverTheSerialBusOneDeviceAfterTheOther) {
    testing::TempDir dir;
    const fs::path project = dir.Path() / "project";
    ASSERT_TRUE(testing::WriteUdpPlant(project, 3, testing::FreeUdpPort(), kBase));
    const std::string main = (project / "Plant.inf").string();
    testing::SimProcess sim;
    ASSERT_TRUE(sim.Start({"--serial", "--project", main, "--seconds", "60"}, 10s));
    ASSERT_FALSE(sim.StartLines().empty());
    ASSERT_EQ(sim.Command("change 3 21").value_or("").rfind("OK", 0), 0u);
    ASSERT_EQ(sim.Command("silent 2 on").value_or("").rfind("OK", 0), 0u);
    const std::vector<uint8_t> changed = HexBytes(sim.Command("table 3 21").value_or(""));
    const fs::path out = dir.Path() / "backup";
    const auto r = RunProgram(
        "trovana-cli", {"backup", main, "--serial", sim.StartLines().front(), out.string()}, 120s);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("device 2 did not answer"), std::string::npos) << r.err;
    CTrovana3Doc backup;
    ASSERT_TRUE(OpenProject(backup, out / "Plant.inf", nullptr));
    auto m = backup.LockModel();
    const CTabPrj* tab = m.Table(CatalogueNumber(21, 3, 0));
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(tab->Data().begin(), tab->Data().end()), changed);
}

TEST(BackupCliTest, UsageErrors) {
    testing::TempDir dir;
    const fs::path project = dir.Path() / "project";
    ASSERT_TRUE(testing::WriteUdpPlant(project, 2, testing::FreeUdpPort(), kBase));
    const std::string main = (project / "Plant.inf").string();
    const fs::path full = dir.Path() / "full";
    fs::create_directories(full);
    std::ofstream(full / "note.txt") << "x";
    const std::string fresh = (dir.Path() / "fresh").string();
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"backup", main, fresh}, "--udp or --serial"},
        {{"backup", main, "--udp"}, "folder of the backup"},
        {{"backup", main, "--udp", "--serial", "/dev/null", fresh}, "--udp or --serial"},
        {{"backup", main, "--udp", "--device", "7", fresh}, "7"},
        {{"backup", main, "--udp", "--bind", "nowhere", fresh}, "--bind"},
        {{"backup", main, "--udp", project.string()}, "folder of the main project file"},
        {{"backup", main, "--udp", (project / "Plant.vok" / "b").string()}, "folder of the main"},
        {{"backup", main, "--udp", full.string()}, "not empty"},
        {{"backup", main, "--udp", main}, "folder of the main project file"},
        {{"backup", main, "--serial", "/nonexistent/tty", fresh}, "/nonexistent/tty"},
    };
    for (const auto& c : cases) {
        const auto r = RunProgram("trovana-cli", c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args.back() << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    // Nothing was made.
    EXPECT_FALSE(fs::exists(fresh));
    EXPECT_EQ(testing::FolderBytes(full).size(), 1u);
}

}  // namespace
}  // namespace trovana
