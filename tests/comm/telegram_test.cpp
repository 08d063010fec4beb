#include "comm/telegram.h"

#include <gtest/gtest.h>

#include <vector>

namespace trovana {
namespace {

using Bytes = std::vector<uint8_t>;

// SerialFrame() does not contain the address, so it is put in front to compare the whole sequence.
Bytes Serial(const CTelegram& t) {
    Bytes b{t.address};
    const auto f = t.SerialFrame();
    b.insert(b.end(), f.begin(), f.end());
    return b;
}

Bytes Udp(const CTelegram& t) {
    std::array<uint8_t, kTelegramBytes> out{};
    const size_t n = UdpRequestDatagram(t, out);
    return Bytes(out.begin(), out.begin() + static_cast<long>(n));
}

TEST(Telegram, RequestsInBothForms) {
    struct Case {
        uint8_t address;
        uint8_t function;
        Bytes data;
        Bytes serial;
        Bytes udp;
    };
    // The length byte is 4 plus the data bytes, so two data bytes give 6. The checksum is the XOR
    // of what precedes it: for device 3, 0x03 ^ 0x90 ^ 0x04 ^ 0x8E = 0x19.
    const Case cases[] = {
        // Read checksum list to device 3.
        {3, 0x8E, {}, {0x03, 0x90, 0x04, 0x8E, 0x19, 0xFF}, {0x03, 0x90, 0x04, 0x8E, 0x19}},
        // Broadcast: the checksum starts from 0x90 alone.
        {0, 0x8E, {}, {0x00, 0x90, 0x04, 0x8E, 0x1A, 0xFF}, {0x00, 0x90, 0x04, 0x8E, 0x1A}},
        // Select checksum list 29, vehicle type 2, to device 7.
        {7,
         0x0E,
         {29, 2},
         {0x07, 0x90, 0x06, 0x0E, 29, 2, 0x07 ^ 0x90 ^ 0x06 ^ 0x0E ^ 29 ^ 2, 0xFF},
         {0x07, 0x90, 0x06, 0x0E, 29, 2, 0x07 ^ 0x90 ^ 0x06 ^ 0x0E ^ 29 ^ 2}},
    };
    for (const Case& c : cases) {
        CTelegram t;
        ASSERT_TRUE(BuildRequest(t, c.address, c.function, c.data));
        EXPECT_EQ(t.function, c.function);
        EXPECT_EQ(Serial(t), c.serial);
        EXPECT_EQ(Udp(t), c.udp);
        // The 5 are address, 0x90, length, function and checksum; the closing 0xFF of the serial
        // form is not counted.
        EXPECT_EQ(t.sendLength, c.data.size() + 5);
    }
}

// The largest request has 244 + 4 = 248 in its length byte and 244 + 5 = 249 bytes to send; one
// more data byte is refused.
TEST(Telegram, RefusesMoreThan244DataBytes) {
    CTelegram t;
    const Bytes largest(244, 0x55);
    ASSERT_TRUE(BuildRequest(t, 5, 0x2F, largest));
    EXPECT_EQ(t.sendLength, 249u);
    EXPECT_EQ(t.SerialFrame()[1], 248);
    EXPECT_EQ(Udp(t).size(), 249u);
    ASSERT_TRUE(BuildRequest(t, 5, 0x8E, {}));
    EXPECT_FALSE(BuildRequest(t, 5, 0x2F, Bytes(245, 0x55)));
    // The previous request stays as it was.
    EXPECT_EQ(Serial(t), (Bytes{0x05, 0x90, 0x04, 0x8E, 0x1F, 0xFF}));
}

// A reply datagram: 0x90, address, L, code, data, block checksum.
Bytes Datagram(uint8_t address, uint8_t fn, const Bytes& data) {
    Bytes b{0x90, address, static_cast<uint8_t>(data.size() + 4), fn};
    b.insert(b.end(), data.begin(), data.end());
    b.push_back(BlockChecksum(address, b[2], fn, data));
    return b;
}

Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(Telegram, UdpRepliesAreCheckedBeforeTheyAreTaken) {
    struct Case {
        const char* what;
        Bytes datagram;
        bool truncated;
        bool accepted;
    };
    Bytes l200(20, 0);
    l200[0] = 0x90, l200[1] = 3, l200[2] = 200, l200[3] = 0x95;
    const Bytes good = Datagram(3, 0x8E, {0, 2, 0x12, 0x34});
    Bytes byteShort = good;  // the last data byte lost, length byte and checksum kept
    byteShort.erase(byteShort.end() - 2);
    Bytes badChecksum = good;
    badChecksum.back() ^= 0x40;
    const Case cases[] = {
        {"three bytes", {0x90, 3, 4}, false, false},
        {"L = 200 in 20 bytes", l200, false, false},
        {"L = 3", {0x90, 3, 3, 0x8E, 0}, false, false},
        {"L = 255", Bytes(250, 0xFF), false, false},
        {"cut off by the buffer", Datagram(3, 0x8E, {1}), true, false},
        {"no data, no checksum byte", {0x90, 3, 4, 0x00}, false, false},
        {"a data byte short", byteShort, false, false},
        {"a byte more", Concat(good, {0}), false, false},
        {"checksum mismatch", badChecksum, false, false},
        {"no data, checksum", Datagram(3, 0x00, {}), false, true},
        {"data and checksum", good, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTelegram t;
        t.replyAddress = 99;
        EXPECT_EQ(ParseUdpReply(t, c.datagram, c.truncated), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(t.replyAddress, 99);
        }
    }
    CTelegram t;
    ASSERT_TRUE(ParseUdpReply(t, Datagram(7, 0x10, {0x01, 0x02, 0x03}), false));
    EXPECT_EQ(t.replyAddress, 7);
    EXPECT_EQ(t.replyFunction, 0x10);
    EXPECT_EQ(Bytes(t.ReplyData().begin(), t.ReplyData().end()), (Bytes{1, 2, 3}));
    // The presence reply's data are not taken over.
    ASSERT_TRUE(ParseUdpReply(t, Datagram(7, 0x01, {0xAA, 0xBB}), false));
    EXPECT_EQ(t.replyFunction, kFnPresence);
    EXPECT_TRUE(t.ReplyData().empty());
    EXPECT_EQ(t.reply[0], 1);
}

}  // namespace
}  // namespace trovana
