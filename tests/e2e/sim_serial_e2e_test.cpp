// The serial transport against trovana-sim's bus on a pseudo-terminal.
#include <gtest/gtest.h>

#include "comm/serial_comm.h"
#include "comm/serial_io.h"
#include "process.h"
#include "test_support.h"

namespace trovana {
namespace {

using Bytes = std::vector<uint8_t>;

// Each test gets a simulator of its own with three devices on one line, so a fault set in one test
// does not reach the next.
class SimSerialTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(sim.Start({"--devices", "1-3", "--serial", "--seconds", "60"}));
        ASSERT_FALSE(sim.StartLines().empty());
        // With --serial, the first line before the ready line is the path of the pseudo-terminal
        // to open.
        const std::string path = sim.StartLines().front();
        ASSERT_EQ(path.rfind("/dev/", 0), 0u) << path;
        ASSERT_TRUE(io.Open(path)) << io.OpenError();
    }
    void TearDown() override { EXPECT_EQ(sim.Stop(), 0); }

    // The one telegram holds the request and then its reply, so a test must look at the reply
    // fields before it asks again. The return value is the receive result, with a time-out as one
    // of its values.
    int Ask(uint8_t address, uint8_t fn, const Bytes& data, uint8_t protocol = 1) {
        EXPECT_TRUE(BuildRequest(t, address, fn, data));
        io.SendRequest(t, protocol);
        return io.ReceiveReply(t);
    }

    testing::SimProcess sim;
    CSerialIO io;
    CTelegram t;
};

TEST_F(SimSerialTest, DevicesOnOneBus) {
    for (uint8_t protocol : {uint8_t{0}, uint8_t{1}}) {
        for (uint8_t device : {uint8_t{1}, uint8_t{3}}) {
            ASSERT_EQ(Ask(device, kFnReadCrcList, {}, protocol), CSerialIO::kReplyOk);
            EXPECT_EQ(t.replyAddress, device);
            EXPECT_EQ(t.replyFunction, kFnReadCrcList);
            EXPECT_EQ(t.replyLength, 2 + 66);
        }
    }
    // A broadcast is carried out by every device and answered by none.
    EXPECT_EQ(Ask(0, kFnWriteTableBase + 5, {7, 8, 9}), CSerialIO::kReplyTimeout);
    // With no reply to look at, the control interface shows what devices 2 and 3 stored; device 2
    // is then also read over the bus.
    EXPECT_EQ(sim.Command("table 2 5"), "OK device 2 table 5: 07 08 09");
    EXPECT_EQ(sim.Command("table 3 5"), "OK device 3 table 5: 07 08 09");
    ASSERT_EQ(Ask(2, kFnReadTableBase + 5, {}), CSerialIO::kReplyOk);
    EXPECT_EQ(Bytes(t.ReplyData().begin(), t.ReplyData().end()), (Bytes{7, 8, 9}));
}

TEST_F(SimSerialTest, NoiseChecksumErrorsAndSilence) {
    // Noise does not cost the reply: it is still received as good.
    EXPECT_EQ(sim.Command("bad 1 noise"), "OK device 1 bad noise");
    EXPECT_EQ(Ask(1, kFnReadCrcList, {}), CSerialIO::kReplyOk);
    EXPECT_EQ(sim.Command("bad 1 checksum"), "OK device 1 bad checksum");
    EXPECT_EQ(Ask(1, kFnReadCrcList, {}), CSerialIO::kReplyBad);
    EXPECT_EQ(sim.Command("bad 1 length"), "OK device 1 bad length");
    EXPECT_EQ(Ask(1, kFnReadCrcList, {}), CSerialIO::kReplyBad);
    // Each fault spoils one reply: after the bad length, the next request is answered properly
    // without any command to end the fault.
    EXPECT_EQ(Ask(1, kFnReadCrcList, {}), CSerialIO::kReplyOk);
    EXPECT_EQ(sim.Command("silent 3 on"), "OK device 3 silent on");
    EXPECT_EQ(Ask(3, kFnReadCrcList, {}), CSerialIO::kReplyTimeout);
    // Later than the read time-out of 350 ms: not heard.
    EXPECT_EQ(sim.Command("slow 2 450"), "OK device 2 answers after 450 ms");
    EXPECT_EQ(Ask(2, kFnReadCrcList, {}), CSerialIO::kReplyTimeout);
}

TEST_F(SimSerialTest, ASynchronisationRunAskedForOnTheSerialLineLosesNoReply) {
    ASSERT_TRUE(testing::LoadGermanTexts());
    io.Close();  // the connection opens the port itself
    EXPECT_EQ(sim.Command("slow 1 150"), "OK device 1 answers after 150 ms");
    CTrovana3Doc doc;
    ASSERT_TRUE(doc.CreateAllTables());
    {
        auto m = doc.LockModel();
        m.glob().maxDevice = 1;
        m.glob().protocol = kProtocolMasterBit;
    }
    SharedState shared;
    shared.selectedDevice = 1;
    shared.loginSoft = 7;
    CollectingConsole console;
    CSerialComm comm(doc, shared, nullptr, &console);
    CommConfig config;
    config.serialPort = sim.StartLines().front();
    comm.SetConfig(config);
    ASSERT_TRUE(comm.Start(false));
    // The run does nothing here: the replies that arrive meanwhile are still evaluated, the
    // acknowledgement of the one log-in among them.
    const std::string ack = "Receive ACK: Slave:1 Index:0x4C SndLen: 2";
    bool acknowledged = false;
    for (int i = 0; i < 250 && !acknowledged && comm.Running(); ++i) {
        comm.Post({Msg::SyncRun, 0, 0, {1}});
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const auto lines = console.Texts();
        acknowledged = std::find(lines.begin(), lines.end(), ack) != lines.end();
    }
    comm.Stop(false);
    EXPECT_TRUE(acknowledged);
}

}  // namespace
}  // namespace trovana
