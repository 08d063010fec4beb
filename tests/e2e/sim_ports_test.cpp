// trovana-sim on ports the system has free (so that ./run and two test runs never meet), the
// port that must stay free for the PC side, and its control client.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <regex>
#include <set>

#include "process.h"

namespace trovana {
namespace {

using testing::RunProgram;

TEST(SimPorts, PortZeroIsOneFreePortForEveryDeviceAndTheClientChangesADevice) {
    testing::SimProcess sim;
    ASSERT_TRUE(sim.Start({"--devices", "1-3", "--udp", "--address-base", "127.0.0.170", "--port",
                           "0", "--keep-free", "127.0.0.1", "--control", "0"}));
    std::set<std::string> ports;
    std::string control;
    const std::regex device(R"(trovana-sim: device [1-3] on 127\.0\.0\.17[1-3]:([0-9]+))");
    const std::regex commands(R"(trovana-sim: control commands on 127\.0\.0\.1:([0-9]+))");
    for (const std::string& line : sim.StartLines()) {
        std::smatch m;
        if (std::regex_match(line, m, device)) ports.insert(m[1]);
        if (std::regex_match(line, m, commands)) control = m[1];
    }
    ASSERT_EQ(ports.size(), 1u);
    EXPECT_NE(*ports.begin(), "0");
    ASSERT_FALSE(control.empty());
    ASSERT_NE(control, "0");

    const auto r = RunProgram("trovana-sim", {"control", control, "change", "2", "5"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "OK device 2 table 5 changed in the device\n");
    EXPECT_NE(sim.Command("crc 2").value_or("").find("AAAA"), std::string::npos);
    EXPECT_EQ(sim.Stop(), 0);
    // Nobody takes commands there any more.
    const auto gone = RunProgram("trovana-sim", {"control", "127.0.0.1:" + control, "status"});
    EXPECT_EQ(gone.exitCode, 1);
    EXPECT_NE(gone.err.find("127.0.0.1:" + control), std::string::npos) << gone.err;
}

TEST(SimPorts, APortHeldWhereThePcBindsEndsItAtOnce) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof sa;
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len), 0);
    const std::string port = std::to_string(ntohs(sa.sin_port));
    const auto r =
        RunProgram("trovana-sim", {"--devices", "1", "--udp", "--address-base", "127.0.0.175",
                                   "--port", port, "--keep-free", "127.0.0.1", "--seconds", "5"});
    ::close(fd);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("127.0.0.1:" + port), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("ready"), std::string::npos);
}

TEST(SimPorts, TheClientRefusesWhatIsNoCommand) {
    const struct {
        std::vector<std::string> args;
        int exitCode;
    } cases[] = {
        {{"control"}, 2},
        {{"control", "20000"}, 2},
        {{"control", "x", "status"}, 2},
        {{"control", "127.0.0.1:99999", "status"}, 2},
        {{"control", "no.address:20000", "status"}, 2},
    };
    for (const auto& c : cases) {
        const auto r = RunProgram("trovana-sim", c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.size() << " " << r.err;
        EXPECT_NE(r.err, "");
    }
}

}  // namespace
}  // namespace trovana
