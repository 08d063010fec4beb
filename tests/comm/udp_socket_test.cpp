#include "comm/udp_socket.h"

#include <gtest/gtest.h>

#include <deque>

namespace trovana {
namespace {

using Bytes = std::vector<uint8_t>;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const uint32_t kDevice = IpFromOctets(127, 0, 0, 2);
const uint32_t kStranger = IpFromOctets(127, 0, 0, 3);
constexpr uint16_t kPort = 10001;

// A socket on a clock of its own: datagrams arrive at scripted times after the send, and a wait
// moves the clock to the next arrival or to its deadline.
class ScriptedSocket final : public platform::DatagramSocket {
  public:
    struct Arrival {
        std::chrono::milliseconds at;
        uint32_t from;
        Bytes bytes;
        bool truncated = false;
        uint16_t port = kPort;
    };
    explicit ScriptedSocket(std::vector<Arrival> script) : script_(script.begin(), script.end()) {}

    bool SendTo(uint32_t, uint16_t, std::span<const uint8_t>) override { return true; }
    Wait WaitReadable(Clock::time_point deadline) override {
        // Only the front entry is looked at, so a script must list its arrivals in ascending time.
        // An arrival exactly at the deadline still counts.
        if (!script_.empty() && Clock::time_point(script_.front().at) <= deadline) {
            // The maximum keeps the clock from running backwards when the datagram was due before
            // the present time.
            now_ = std::max(now_, Clock::time_point(script_.front().at));
            return Wait::Readable;
        }
        now_ = deadline;
        return Wait::TimedOut;
    }
    Received ReceiveFrom(std::span<uint8_t> buffer) override {
        Received r;
        // A datagram cannot be read before the clock has reached it, so reading without waiting
        // finds nothing.
        if (script_.empty() || Clock::time_point(script_.front().at) > now_) {
            r.status = Status::NoData;
            return r;
        }
        const Arrival a = script_.front();
        script_.pop_front();
        r.status = Status::Datagram;
        r.size = std::min(a.bytes.size(), buffer.size());
        std::copy_n(a.bytes.begin(), r.size, buffer.begin());
        // Taken from the script and not from the cut to the buffer size above, so a case can
        // declare a complete datagram truncated.
        r.truncated = a.truncated;
        r.fromAddress = a.from;
        r.fromPort = a.port;
        return r;
    }
    Clock::time_point Now() const override { return now_; }

  private:
    std::deque<Arrival> script_;
    // Starts at zero and is not moved by SendTo(), so an arrival at 240ms is 240 ms after the
    // first send on this socket.
    Clock::time_point now_{};
};

const Bytes kAck{0x90, 3, 6, 0x14, 0, 0, 0x81};
const Bytes kOther{0x90, 3, 6, 0x14, 0, 9, 0x88};
// Device 1's answer, arriving for a request to device 3.
const Bytes kDevice1Ack{0x90, 1, 6, 0x14, 0, 0, 0x83};

TEST(UdpSocket, ReplyCountsOnlyFromTheAddressedDeviceWithinTheWait) {
    struct Case {
        const char* what;
        std::vector<ScriptedSocket::Arrival> script;
        bool heard;
        uint8_t status;  // low byte of the status word taken
    };
    // A dropped datagram does not end the wait: after a malformed one at 50 ms the reply at 90 ms
    // is taken, shown by status 9. In "stranger, then the device too late" a wait restarted at 200
    // ms would run to 450 and wrongly accept the reply at 260.
    const Case cases[] = {
        {"answer after 240 ms", {{240ms, kDevice, kAck}}, true, 0},
        {"answer after 260 ms", {{260ms, kDevice, kAck}}, false, 0},
        {"stranger first", {{100ms, kStranger, kOther}, {200ms, kDevice, kAck}}, true, 0},
        {"stranger only", {{10ms, kStranger, kAck}}, false, 0},
        // The wait counts from the send, not from the last datagram dropped.
        {"stranger, then the device too late",
         {{200ms, kStranger, kOther}, {260ms, kDevice, kAck}},
         false,
         0},
        {"malformed, then good", {{50ms, kDevice, {0x90, 3}}, {90ms, kDevice, kOther}}, true, 9},
        {"cut off", {{50ms, kDevice, kAck, true}}, false, 0},
        {"another port", {{50ms, kDevice, kAck, false, 10002}}, false, 0},
        {"another device", {{50ms, kDevice, kDevice1Ack}}, false, 0},
        {"another device, then the one asked",
         {{50ms, kDevice, kDevice1Ack}, {90ms, kDevice, kOther}},
         true,
         9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CUDPSocket udp;
        // Each case gets its own socket, so script and clock start afresh.
        udp.Attach(std::make_unique<ScriptedSocket>(c.script));
        CTelegram t;
        ASSERT_TRUE(BuildRequest(t, 3, 0x14, {}));
        ASSERT_TRUE(udp.SendDatagram(kDevice, kPort, t));
        // No address or port is passed here; the expected ones are those of the send above.
        EXPECT_EQ(udp.ReceiveReply(t, 250), c.heard);
        if (c.heard) {
            EXPECT_EQ(t.replyFunction, 0x14);
            EXPECT_EQ(t.ReplyData()[1], c.status);
        }
    }
}

TEST(UdpSocket, AnotherDevicesReplyIsToldOnceAndThePortCheckCanBeRelaxed) {
    CollectingConsole console;
    CUDPSocket udp;
    udp.SetConsole(&console);
    // All three datagrams are dropped, the last for its port 4000. Just one line is printed: the
    // second reply from device 1 repeats the first, and the wrong port is not reported.
    udp.Attach(std::make_unique<ScriptedSocket>(
        std::vector<ScriptedSocket::Arrival>{{10ms, kDevice, kDevice1Ack},
                                             {20ms, kDevice, kDevice1Ack},
                                             {30ms, kDevice, kAck, false, 4000}}));
    CTelegram t;
    ASSERT_TRUE(BuildRequest(t, 3, 0x14, {}));
    ASSERT_TRUE(udp.SendDatagram(kDevice, kPort, t));
    EXPECT_FALSE(udp.ReceiveReply(t, 250));
    EXPECT_EQ(console.Texts(),
              std::vector<std::string>{"Reply from Slave:1 to a request to Slave:3 dropped"});

    // A coupling module that answers from a port of its own.
    udp.SetCheckSourcePort(false);
    // The first script is used up, so a new socket supplies the same reply from port 4000. The
    // relaxed check was set before attaching and still applies.
    udp.Attach(std::make_unique<ScriptedSocket>(
        std::vector<ScriptedSocket::Arrival>{{30ms, kDevice, kAck, false, 4000}}));
    ASSERT_TRUE(udp.SendDatagram(kDevice, kPort, t));
    EXPECT_TRUE(udp.ReceiveReply(t, 250));
}

// A second socket on loopback that plays the device.
struct Peer {
    explicit Peer(uint32_t address) {
        // Port 0 lets the system choose; boundPort tells the test where to send. If opening fails
        // the socket is empty, which the test has to check before using it.
        auto r = platform::OpenUdpSocket(address, 0);
        socket = std::move(r.socket);
        port = r.boundPort;
    }
    std::unique_ptr<platform::DatagramSocket> socket;
    uint16_t port = 0;
};

TEST(UdpSocket, LoopbackExchangeBoundToAnyAddress) {
    CUDPSocket udp;
    ASSERT_EQ(udp.Open(0, "0.0.0.0", 0), 1) << udp.OpenError();
    EXPECT_EQ(udp.BoundAddress(), 0u);
    Peer device(kDevice);
    Peer stranger(kStranger);
    ASSERT_TRUE(device.socket && stranger.socket);

    CTelegram t;
    ASSERT_TRUE(BuildRequest(t, 3, 0x8E, {}));
    // Sent to the port the peer really got, since a reply from any other port would be dropped.
    ASSERT_TRUE(udp.SendDatagram(kDevice, device.port, t));
    ASSERT_EQ(device.socket->WaitReadable(Clock::now() + 1s),
              platform::DatagramSocket::Wait::Readable);
    std::array<uint8_t, 250> buf{};
    const auto got = device.socket->ReceiveFrom(buf);
    EXPECT_EQ(Bytes(buf.begin(), buf.begin() + static_cast<long>(got.size)),
              (Bytes{0x03, 0x90, 0x04, 0x8E, 0x19}));

    const uint32_t pc = IpFromOctets(127, 0, 0, 1);
    // The stranger sends first, so its datagram has to be dropped before the device's reply is
    // reached; status 0 instead of 9 proves that it was. The reply has function 0x14 although 0x8E
    // was requested: here the device address has to match, not the function.
    ASSERT_TRUE(stranger.socket->SendTo(pc, udp.BoundPort(), kOther));
    ASSERT_TRUE(device.socket->SendTo(pc, udp.BoundPort(), kAck));
    ASSERT_TRUE(udp.ReceiveReply(t, 250));
    EXPECT_EQ(t.replyAddress, 3);
    EXPECT_EQ(t.ReplyData()[1], 0);
    // Nothing more from the device.
    EXPECT_FALSE(udp.ReceiveReply(t, 250));
}

TEST(UdpSocket, BindRule) {
    // No address set: the one that routes to the first device.
    CUDPSocket routed;
    ASSERT_EQ(routed.Open(0, "", IpFromOctets(127, 0, 0, 50)), 1) << routed.OpenError();
    EXPECT_EQ(routed.BoundAddress(), IpFromOctets(127, 0, 0, 1));

    CUDPSocket any;
    ASSERT_EQ(any.Open(0, "", 0), 1);
    EXPECT_EQ(any.BoundAddress(), 0u);

    // A failed bind leaves no socket: sends fail.
    CUDPSocket taken;
    // The routed socket is still open and holds this address and port, so the second bind has to
    // fail.
    ASSERT_EQ(taken.Open(routed.BoundPort(), "127.0.0.1", 0), 0);
    EXPECT_FALSE(taken.IsOpen());
    CTelegram t;
    ASSERT_TRUE(BuildRequest(t, 3, 0x8E, {}));
    EXPECT_FALSE(taken.SendDatagram(kDevice, 10001, t));
    EXPECT_EQ(taken.Open(0, "no address", 0), 0);
    EXPECT_NE(taken.OpenError().find("no address"), std::string::npos);

    // A port no datagram can carry is refused, not cut to 16 bits.
    uint32_t free = 0;
    {
        CUDPSocket probe;
        ASSERT_EQ(probe.Open(0, "127.0.0.1", 0), 1);
        free = probe.BoundPort();
    }
    // The probe has closed, so its port is free again. With free = 50000 the request is 115536,
    // whose low 16 bits are 50000; a cut value would bind without complaint, so the failure shows
    // that the full number was checked.
    EXPECT_EQ(taken.Open(65536 + free, "127.0.0.1", 0), 0);
    EXPECT_NE(taken.OpenError().find(std::to_string(65536 + free)), std::string::npos);

    CIkbAddrList list;
    EXPECT_EQ(FirstDeviceAddress(list), 0u);
    list.Append(4, 0);
    list.Append(9, kStranger);
    list.Append(2, kDevice);
    // List order decides, not the device number: 4 is skipped because it has no address, and 9
    // stands before 2. An empty list gives 0.
    EXPECT_EQ(FirstDeviceAddress(list), kStranger);
}

}  // namespace
}  // namespace trovana
