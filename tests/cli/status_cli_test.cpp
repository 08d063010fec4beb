// trovana-cli status against trovana-sim over loopback UDP: a plant of 22 devices read at a
// glance, with one table changed inside a device and one device silent.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "process.h"
#include "test_support.h"
#include "udp_plant.h"

namespace trovana {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::RunProgram;

constexpr unsigned kDevices = 22;
constexpr uint8_t kBase = 130;  // device n on 127.0.0.(130 + n)

TEST(StatusCliTest, PlantAtAGlanceNamesTheChangedTableAndTheSilentDevice) {
    testing::TempDir dir;
    const uint16_t port = testing::FreeUdpPort();
    ASSERT_TRUE(testing::WriteUdpPlant(dir.Path(), kDevices, port, kBase));
    const std::string main = (dir.Path() / "Plant.inf").string();
    testing::SimProcess sim;
    ASSERT_TRUE(sim.Start(
        {"--udp", "--project", main, "--port", std::to_string(port), "--seconds", "120"}, 10s));
    ASSERT_EQ(sim.Command("change 5 22").value_or("").rfind("OK", 0), 0u);
    ASSERT_EQ(sim.Command("silent 9 on").value_or("").rfind("OK", 0), 0u);
    const auto before = testing::FolderBytes(dir.Path());

    // Where the changed table stands depends on the release only.
    const struct {
        const char* release;
        const char* standing;
    } cases[] = {
        {nullptr, "not released"},
        {"upload", "pending"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.release ? c.release : "no release");
        std::vector<std::string> args = {"status", main, "--udp"};
        if (c.release) args.insert(args.end(), {"--release", c.release});
        const auto r = RunProgram("trovana-cli", args);
        EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
        std::string expected;
        for (unsigned d = 1; d <= kDevices; ++d) {
            expected += std::to_string(d);
            if (d == 5) {
                expected += std::string("\tONLINE\tdiffers 1\t22 ") + c.standing + "\n";
            } else if (d == 9) {
                expected += "\tOFFLINE\n";
            } else {
                expected += "\tONLINE\tin step\n";
            }
        }
        EXPECT_EQ(r.out, expected) << r.err;
    }

    // The chosen devices only, in the order given and each once; all in step is exit 0.
    const auto some = RunProgram("trovana-cli", {"status", main, "--udp", "--device", "3",
                                                 "--device", "1", "--device", "3"});
    EXPECT_EQ(some.exitCode, 0) << some.err;
    EXPECT_EQ(some.out, "3\tONLINE\tin step\n1\tONLINE\tin step\n");

    // Looking changed nothing: no project file, no table in a device.
    EXPECT_EQ(testing::FolderBytes(dir.Path()), before);
    EXPECT_EQ(sim.Writes(kDevices), 0u);
}

TEST(StatusCliTest, OverTheSerialBusOneDeviceAfterTheOther) {
    testing::TempDir dir;
    ASSERT_TRUE(testing::WriteUdpPlant(dir.Path(), 3, testing::FreeUdpPort(), kBase));
    const std::string main = (dir.Path() / "Plant.inf").string();
    testing::SimProcess sim;
    ASSERT_TRUE(sim.Start({"--serial", "--project", main, "--seconds", "60"}, 10s));
    ASSERT_FALSE(sim.StartLines().empty());
    ASSERT_EQ(sim.Command("change 2 30 1").value_or("").rfind("OK", 0), 0u);
    ASSERT_EQ(sim.Command("silent 1 on").value_or("").rfind("OK", 0), 0u);
    const auto before = testing::FolderBytes(dir.Path());
    const auto r = RunProgram("trovana-cli", {"status", main, "--serial", sim.StartLines().front(),
                                              "--release", "upload"});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.out, "1\tOFFLINE\n2\tONLINE\tdiffers 1\t30 tr.[1] pending\n3\tONLINE\tin step\n")
        << r.err;
    EXPECT_EQ(testing::FolderBytes(dir.Path()), before);
}

TEST(StatusCliTest, UsageErrors) {
    testing::TempDir dir;
    ASSERT_TRUE(testing::WriteUdpPlant(dir.Path(), 2, testing::FreeUdpPort(), kBase));
    const std::string main = (dir.Path() / "Plant.inf").string();
    const std::vector<std::vector<std::string>> cases = {
        {"status", main},
        {"status", main, "--udp", "--serial", "/dev/null"},
        {"status", main, "--serial", "/nonexistent/tty"},
        {"status", main, "--udp", "--release", "sideways"},
        {"status", main, "--udp", "--device", "7"},
        {"status", main, "--udp", "--bind", "nowhere"},
    };
    for (const auto& args : cases) {
        const auto r = RunProgram("trovana-cli", args);
        EXPECT_EQ(r.exitCode, 2) << args.back() << r.out << r.err;
        EXPECT_EQ(r.out, "") << args.back();
    }
}

}  // namespace
}  // namespace trovana
