#include "comm/serial_io.h"
#include "bus_reply.h"

#include <gtest/gtest.h>

#include "fake_serial_line.h"

namespace trovana {
namespace {

using Bytes = std::vector<uint8_t>;
using Events = std::vector<std::string>;
using testing::FakeSerialLine;

// With both waits at zero the tests do not sleep, and the order seen in the log has to come from
// the calls themselves.
SerialTiming NoPauses() {
    SerialTiming t;
    t.pause = std::chrono::microseconds(0);
    t.byteTime = std::chrono::microseconds(0);
    return t;
}

// The order of the members matters: the line works on log, and io owns the line after Attach, so
// log is declared first and destroyed last. line is a plain pointer kept for queueing bytes, valid
// only while io holds that line.
struct Port {
    FakeSerialLine::Log log;
    CSerialIO io;
    FakeSerialLine* line = nullptr;
    Port() {
        auto l = std::make_unique<FakeSerialLine>(log);
        line = l.get();
        io.Attach(std::move(l));
        io.SetTiming(NoPauses());
    }
};

TEST(SerialIO, ParityChangesOnlyAfterTheBytesBeforeItLeft) {
    struct Case {
        uint8_t protocol;
        Events events;
    };
    // Protocols 0 and 1 set one parity for the address byte and the opposite one for the other
    // five. The "sent" between them is the wait for the first byte to leave; without it the second
    // parity could still hit that byte.
    const Case cases[] = {
        {0, {"parity odd", "write 1", "sent", "parity even", "write 5", "sent"}},
        {1, {"parity mark", "write 1", "sent", "parity space", "write 5", "sent"}},
        // Other protocols leave the parity as it is.
        {2, {"write 1", "sent", "write 5", "sent"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.protocol));
        Port port;
        CTelegram t;
        ASSERT_TRUE(BuildRequest(t, 3, 0x8E, {}));
        EXPECT_EQ(port.io.SendRequest(t, c.protocol), 1);
        EXPECT_EQ(port.log.events, c.events);
        EXPECT_FALSE(port.log.switchedWhileSending);
        // Address byte first, then the frame. The fifth byte is the XOR of the four before it: 03
        // ^ 90 ^ 04 ^ 8E = 19.
        EXPECT_EQ(port.log.sent, (Bytes{0x03, 0x90, 0x04, 0x8E, 0x19, 0xFF}));
    }
}

Bytes Reply(uint8_t address, uint8_t fn, const Bytes& data) {
    return testing::BusReply(address, fn, data);
}

Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(SerialIO, ReceiveFindsTheFrameAndRejectsWhatDoesNotFit) {
    const Bytes good = Reply(3, 0x14, {0, 0});
    Bytes badChecksum = good;
    badChecksum[badChecksum.size() - 2] ^= 1;
    // The last data byte lost, length byte and checksum kept: with a lost 0xFF the end byte
    // passes for the checksum.
    Bytes byteShort = Reply(3, 0x14, {0, 0xFF});
    byteShort.erase(byteShort.end() - 3);
    Bytes noEnd = good;
    noEnd.pop_back();
    struct Case {
        const char* what;
        Bytes bytes;
        int result;
    };
    const Case cases[] = {
        {"noise before the frame, end byte after it",
         Concat({0x00, 0x55, 0xFF}, Concat(good, {0xFF})), CSerialIO::kReplyOk},
        {"0x90 inside the noise starts a frame that fails", Concat({0x90, 0x01}, good),
         CSerialIO::kReplyBad},
        {"checksum mismatch", badChecksum, CSerialIO::kReplyBad},
        {"a data byte short", byteShort, CSerialIO::kReplyBad},
        {"no end byte", noEnd, CSerialIO::kReplyBad},
        {"length byte 3", {0x90, 3, 3, 0x14, 0x00}, CSerialIO::kReplyBad},
        {"length byte 255", Concat({0x90, 3, 255, 0x14}, Bytes(252, 0)), CSerialIO::kReplyBad},
        {"data missing", {0x90, 3, 8, 0x14, 1, 2}, CSerialIO::kReplyBad},
        {"header missing", {0x90, 3}, CSerialIO::kReplyBad},
        {"only noise", {0x01, 0x02}, CSerialIO::kReplyTimeout},
        {"silent", {}, CSerialIO::kReplyTimeout},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Port port;
        port.line->Receive(c.bytes);
        CTelegram t;
        t.replyFunction = 0x77;
        EXPECT_EQ(port.io.ReceiveReply(t), c.result);
        if (c.result == CSerialIO::kReplyOk) {
            EXPECT_EQ(t.replyAddress, 3);
            EXPECT_EQ(t.replyFunction, 0x14);
            EXPECT_EQ(t.replyLength, 2);
            // What followed the frame is purged.
            EXPECT_EQ(port.log.purges, 1);
        } else {
            EXPECT_EQ(t.replyFunction, 0x77);
            EXPECT_EQ(port.log.purges, 0);
        }
    }
}

TEST(SerialIO, LargestReplyAndStopFlag) {
    Port port;
    const Bytes data(250, 0xA5);
    port.line->Receive(Reply(75, 0x94, data));
    CTelegram t;
    ASSERT_EQ(port.io.ReceiveReply(t), CSerialIO::kReplyOk);
    EXPECT_EQ(Bytes(t.ReplyData().begin(), t.ReplyData().end()), data);

    std::atomic<bool> stop{true};
    port.io.SetStopFlag(&stop);
    // A complete, valid reply is waiting, yet the raised flag makes the call end as a time-out.
    port.line->Receive(Reply(3, 0x14, {0, 0}));
    EXPECT_EQ(port.io.ReceiveReply(t), CSerialIO::kReplyTimeout);
}

TEST(SerialPortName, LogicalNamesMapToDevices) {
    // A map entry goes before the numbering rule, and case does not count: key com4 serves COM4.
    // Without an entry COMn becomes ttyS(n-1), so com12 gives ttyS11. An entry with a bad path
    // gives an empty name and does not fall back to ttyS4.
    const SerialPortMap map{
        {"COM3", "/dev/serial/by-id/usb-x"}, {"com4", "ttyUSB1"}, {"COM5", "../etc/x"}};
    struct Case {
        const char* name;
        const char* device;
    };
    const Case cases[] = {
        {"COM1", "/dev/ttyS0"},
        {"com12", "/dev/ttyS11"},
        {"COM3", "/dev/serial/by-id/usb-x"},
        {"COM4", "/dev/ttyUSB1"},
        {"COM5", ""},
        {"COM0", ""},
        {"/dev/ttyACM0", "/dev/ttyACM0"},
        {"ttyUSB0", "/dev/ttyUSB0"},
        {"../x", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveSerialPortName(c.name, map), c.device) << c.name;
}

}  // namespace
}  // namespace trovana
