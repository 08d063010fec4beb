// trovana-sim as a running process for the online views: a second simulator cannot take an
// address and port one already holds, a vehicle set driving shows a changing position in the
// states the PC reads, and the simulator's request counts show when requests stop.
#include <gtest/gtest.h>

#include <thread>

#include "comm/evaluate_reply.h"
#include "comm/state_decode_vehicle.h"
#include "comm/udp_socket.h"
#include "process.h"
#include "test_support.h"

namespace trovana {
namespace {

using Bytes = std::vector<uint8_t>;

class Posts final : public UiPort {
  public:
    void Post(UiMessage m) override { messages.push_back(std::move(m)); }
    std::vector<UiMessage> messages;
};

TEST(SimOnline, ASecondSimulatorOnTheSameAddressAndPortFails) {
    const uint16_t port = testing::FreeUdpPort();
    ASSERT_NE(port, 0);
    const std::vector<std::string> args{"--devices",          "1",           "--udp",
                                        "--address-base",     "127.0.0.140", "--port",
                                        std::to_string(port), "--seconds",   "30"};
    testing::SimProcess first;
    ASSERT_TRUE(first.Start(args));
    // One that started anyway would end on its own after two seconds, with code 0.
    std::vector<std::string> again = args;
    again.back() = "2";
    const testing::ProcessResult second =
        testing::RunProgram("trovana-sim", again, std::chrono::seconds(20));
    EXPECT_EQ(second.exitCode, 2);
    EXPECT_NE(second.err.find("127.0.0.141:" + std::to_string(port)), std::string::npos)
        << second.err;
    EXPECT_EQ(second.out.find("ready"), std::string::npos);
    // The first one goes on answering.
    EXPECT_EQ(first.Command("requests 1 read-list"), "OK device 1 requests read-list 0");
    EXPECT_EQ(first.Stop(), 0);
}

class SimOnlineUdp : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testing::LoadGermanTexts());
        port = testing::FreeUdpPort();
        ASSERT_NE(port, 0);
        ASSERT_TRUE(sim.Start({"--devices", "1", "--udp", "--address-base", "127.0.0.150", "--port",
                               std::to_string(port), "--seconds", "60"}));
        ASSERT_EQ(udp.Open(port, "127.0.0.150", 0), 1) << udp.OpenError();
        ASSERT_TRUE(doc.CreateAllTables());
    }
    void TearDown() override { EXPECT_EQ(sim.Stop(), 0); }

    bool Ask(uint8_t fn, const Bytes& data) {
        if (fn == kFnExtended) {
            EXPECT_TRUE(BuildExtendedRequest(t, state, 1, data));
        } else {
            EXPECT_TRUE(BuildRequest(t, 1, fn, data));
        }
        if (!udp.SendDatagram(IpFromOctets(127, 0, 0, 151), port, t) || !udp.ReceiveReply(t, 500)) {
            return false;
        }
        EvaluateReply(context, t);
        return true;
    }
    std::string Control(const std::string& command) {
        return sim.Command(command).value_or("no answer");
    }

    testing::SimProcess sim;
    uint16_t port = 0;
    CUDPSocket udp;
    CTrovana3Doc doc;
    SharedState shared;
    CommState state;
    CollectingConsole console;
    Posts posts;
    ReplyContext context{doc, shared, state, &console, &posts};
    CTelegram t;
};

TEST_F(SimOnlineUdp, ADrivenVehicleShowsAChangingPositionUntilItStops) {
    // One long segment, 1000 .. 200000 mm: a layout block written as the PC writes it.
    Bytes block(240, 0);
    const uint8_t row[16] = {0, 1, 0, 0, 0, 0, 0x00, 0x03, 0xE8, 0x03, 0x0D, 0x40};
    std::copy(std::begin(row), std::end(row), block.begin());
    ASSERT_TRUE(Ask(kFnWriteTableBase + 21, block));
    EXPECT_EQ(Control("drive 1 42 5000"),
              "OK device 1 vehicle 42 drives at 5000 mm/s from segment 1");

    state.views.Switch(ViewKind::VehicleByNumber, true, 42, 7);
    std::vector<uint32_t> positions;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(Ask(kFnExtended, {kSubVehicleState, 0, 42, 0}));
        ASSERT_EQ(posts.messages.size(), static_cast<size_t>(i + 1));
        const auto& record = posts.messages.back().record;
        ASSERT_EQ(record.size(), kVehicleStateBytes);
        const VehicleStateTexts texts =
            DecodeVehicleState(std::span<const uint8_t, kVehicleStateBytes>(record.data(), 90), 18);
        EXPECT_EQ(texts[VehicleField::Number], " 42");
        EXPECT_EQ(texts[VehicleField::SegmentAkt], " 1");
        positions.push_back(DecodePosition(record[5], record[6], record[7], 18));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_LT(positions[0], positions[1]);
    EXPECT_LT(positions[1], positions[2]);
    EXPECT_EQ(Control("requests 1 vehicle"), "OK device 1 requests vehicle 3");

    // Stopped, the vehicle stays; and the count stands while nobody asks.
    const std::string stopped = Control("stop-drive 1 42");
    ASSERT_EQ(stopped.rfind("OK device 1 vehicle 42 stopped segment 1 position ", 0), 0u)
        << stopped;
    ASSERT_TRUE(Ask(kFnExtended, {kSubVehicleState, 0, 42, 0}));
    const auto& a = posts.messages.back().record;
    const uint32_t here = DecodePosition(a[5], a[6], a[7], 18);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(Ask(kFnExtended, {kSubVehicleState, 0, 42, 0}));
    const auto& b = posts.messages.back().record;
    EXPECT_EQ(DecodePosition(b[5], b[6], b[7], 18), here);
    EXPECT_NE(stopped.find(" position " + std::to_string(here) + " "), std::string::npos);
    EXPECT_EQ(Control("requests 1 vehicle"), "OK device 1 requests vehicle 5");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(Control("requests 1 vehicle"), "OK device 1 requests vehicle 5");
}

}  // namespace
}  // namespace trovana
