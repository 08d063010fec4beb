// The serial transport over a pseudo-terminal pair: framing, noise, checksum errors, time-outs and
// exclusive use. A pty carries the bytes but no parity bit.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <thread>

#include "bus_reply.h"
#include "comm/serial_io.h"
#include "platform/pty.h"

namespace trovana {
namespace {

using Bytes = std::vector<uint8_t>;

// Polls up to 100 times for 100 ms, so a sender that stays silent costs about ten seconds and
// gives a short result instead of hanging the test. The caller notices the shortage by comparing
// the bytes.
Bytes ReadMaster(int fd, size_t count) {
    Bytes b;
    for (int i = 0; i < 100 && b.size() < count; ++i) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        uint8_t buf[256];
        // Asks only for the bytes still missing, so anything beyond count stays in the pty for a
        // later read.
        const ssize_t n = read(fd, buf, std::min(sizeof buf, count - b.size()));
        if (n > 0) b.insert(b.end(), buf, buf + n);
    }
    return b;
}

// The ASSERT macros need a void function, and a failure here leaves only this helper; the calling
// test goes on.
void WriteMaster(int fd, const Bytes& b) {
    ASSERT_EQ(write(fd, b.data(), b.size()), static_cast<ssize_t>(b.size()));
}

Bytes Reply(uint8_t address, uint8_t fn, const Bytes& data) {
    return testing::BusReply(address, fn, data);
}

// The test plays the device on the master end while io holds the slave end. io is declared after
// pty, so it is destroyed first, while the master is still open.
class SerialPtyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto p = platform::OpenPtyPair();
        ASSERT_TRUE(p) << "no pseudo-terminal";
        pty = std::move(*p);
        ASSERT_TRUE(io.Open(pty.slavePath)) << io.OpenError();
    }
    platform::PtyPair pty;
    CSerialIO io;
};

TEST_F(SerialPtyTest, RequestGoesOutAsAddressByteThenFrame) {
    CTelegram t;
    ASSERT_TRUE(BuildRequest(t, 3, 0x8E, {}));
    io.SendRequest(t, 1);
    EXPECT_EQ(ReadMaster(pty.master.Get(), 6), (Bytes{0x03, 0x90, 0x04, 0x8E, 0x19, 0xFF}));
}

TEST_F(SerialPtyTest, ReplyAfterNoiseIsFoundBadChecksumAndSilenceAreNot) {
    Bytes noisy{0x00, 0x13, 0xFF};
    const Bytes good = Reply(3, 0x8E, {0, 1, 0x12, 0x34});
    noisy.insert(noisy.end(), good.begin(), good.end());
    noisy.push_back(0xFF);
    WriteMaster(pty.master.Get(), noisy);
    CTelegram t;
    ASSERT_EQ(io.ReceiveReply(t), CSerialIO::kReplyOk);
    EXPECT_EQ(t.replyAddress, 3);
    EXPECT_EQ(t.replyFunction, 0x8E);
    EXPECT_EQ(Bytes(t.ReplyData().begin(), t.ReplyData().end()), (Bytes{0, 1, 0x12, 0x34}));

    Bytes bad = good;
    // One flipped bit in the checksum is enough: the frame is found but reported as bad, not as a
    // time-out.
    bad.back() ^= 0x40;
    WriteMaster(pty.master.Get(), bad);
    EXPECT_EQ(io.ReceiveReply(t), CSerialIO::kReplyBad);

    // Nothing comes: the read time-out ends the wait.
    EXPECT_EQ(io.ReceiveReply(t), CSerialIO::kReplyTimeout);
}

TEST_F(SerialPtyTest, PauseInsideTheReplyEndsIt) {
    const Bytes reply = Reply(3, 0x94, Bytes(40, 0x11));
    // The first half already holds the header, so the receiver knows that more bytes must follow
    // and reports a broken frame when they stay away.
    const size_t half = reply.size() / 2;
    WriteMaster(pty.master.Get(), Bytes(reply.begin(), reply.begin() + static_cast<long>(half)));
    // The rest comes far later than the 20 ms allowed between bytes.
    std::thread late([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
        WriteMaster(pty.master.Get(), Bytes(reply.begin() + static_cast<long>(half), reply.end()));
    });
    CTelegram t;
    EXPECT_EQ(io.ReceiveReply(t), CSerialIO::kReplyBad);
    // The thread uses reply and pty by reference, and destroying a thread that was not joined ends
    // the program, so the join has to come before the end of the test.
    late.join();
}

TEST_F(SerialPtyTest, PortIsHeldExclusivelyAndFreedOnClose) {
    // The second object stands for another user of the same port. It is refused while io has the
    // port open and gets it as soon as io closes.
    CSerialIO second;
    EXPECT_FALSE(second.Open(pty.slavePath));
    EXPECT_EQ(second.OpenErrorKind(), platform::SerialOpenError::Busy);
    EXPECT_NE(second.OpenError().find("busy"), std::string::npos) << second.OpenError();
    io.Close();
    EXPECT_TRUE(second.Open(pty.slavePath)) << second.OpenError();
}

TEST(SerialOpen, FailuresSayWhatToDo) {
    CSerialIO io;
    EXPECT_FALSE(io.Open("/dev/nonexistent-trovana-port"));
    EXPECT_EQ(io.OpenErrorKind(), platform::SerialOpenError::NotFound);
    // /dev/null exists and can be opened, so this reaches the check for a terminal rather than the
    // one for a missing path.
    EXPECT_FALSE(io.Open("/dev/null"));
    EXPECT_EQ(io.OpenErrorKind(), platform::SerialOpenError::NotATerminal);
    EXPECT_FALSE(io.IsOpen());
    // The message is built directly, because a real refusal would depend on the user running the
    // test. dialout is the group that owns serial ports on many Linux systems.
    const std::string denied = platform::SerialOpenMessage(
        platform::SerialOpenError::PermissionDenied, "/dev/ttyS0", EACCES);
    EXPECT_NE(denied.find("dialout"), std::string::npos);
    EXPECT_NE(platform::SerialOpenMessage(platform::SerialOpenError::Busy, "/dev/ttyS0", EBUSY),
              denied);
}

}  // namespace
}  // namespace trovana
