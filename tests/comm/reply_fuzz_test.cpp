// Deterministic fuzzing of everything a device's bytes reach: the reply evaluation and both
// receive paths, with random and with mutated valid frames. Fixed seed, bounded counts: it runs
// under the sanitizers like any test.
#include <gtest/gtest.h>

#include <random>

#include "comm/evaluate_reply.h"
#include "comm/serial_io.h"
#include "comm/udp_socket.h"
#include "fake_serial_line.h"
#include "test_support.h"

namespace trovana {
namespace {

using Bytes = std::vector<uint8_t>;

// Adds up the record sizes, so a test can run without a user interface and still read something
// from every message.
class NullUi final : public UiPort {
  public:
    void Post(UiMessage m) override { posted += m.record.size(); }
    size_t posted = 0;
};
class NullLog final : public DeviceLogSink {
  public:
    void EvaluateLogRecords(std::span<const uint8_t> r) override { bytes += r.size(); }
    size_t bytes = 0;
};

// Valid replies of every kind, to be mutated.
std::vector<Bytes> Seeds() {
    // The length byte counts the four header bytes and the data but not the checksum, which is the
    // XOR of everything before it. The empty frame at the end is 90 03 04 01 with checksum 96h:
    // five bytes whose length byte says 4. Data may not exceed 251 bytes, or the length byte would
    // wrap.
    std::vector<Bytes> s;
    auto frame = [](uint8_t address, uint8_t fn, Bytes data) {
        Bytes b;
        b.reserve(data.size() + 5);
        b.push_back(0x90);
        b.push_back(address);
        b.push_back(static_cast<uint8_t>(data.size() + 4));
        b.push_back(fn);
        for (uint8_t x : data)
            b.push_back(x);
        uint8_t c = 0;
        for (uint8_t x : b)
            c ^= x;
        b.push_back(c);
        return b;
    };
    // The braces give the two bytes 0 and 2, and the resize adds 66 bytes of 33h. Parentheses, as
    // in the next frames, would mean a count and a value.
    Bytes block{0, 2};
    block.resize(68, 0x33);
    s.push_back(frame(3, 0x8E, block));
    s.push_back(frame(3, 0x8E, Bytes(112, 0x1D)));
    s.push_back(frame(3, 0x80, Bytes(188, 7)));
    s.push_back(frame(3, 0x94, Bytes(40, 1)));
    s.push_back(frame(3, 0xA4, Bytes(240, 2)));
    s.push_back(frame(3, 0xAC, Bytes(30, 3)));
    s.push_back(frame(3, 0x14, {0, 0}));
    s.push_back(frame(3, 0xFF, Bytes(92, 0x83)));
    s.push_back(frame(3, 0xFF, Bytes(66, 0x85)));
    s.push_back(frame(3, 0xFF, Bytes(22, 0x84)));
    s.push_back(frame(3, 0x01, {}));
    return s;
}

class Fuzzer {
  public:
    Bytes Next() {
        std::uniform_int_distribution<int> kind(0, 3);
        std::uniform_int_distribution<int> byte(0, 255);
        if (kind(rng_) == 0) {
            Bytes b(static_cast<size_t>(std::uniform_int_distribution<int>(0, 300)(rng_)));
            for (auto& x : b)
                x = static_cast<uint8_t>(byte(rng_));
            if (!b.empty() && byte(rng_) < 128) b[0] = 0x90;
            return b;
        }
        Bytes b = seeds_[std::uniform_int_distribution<size_t>(0, seeds_.size() - 1)(rng_)];
        const int edits = std::uniform_int_distribution<int>(1, 4)(rng_);
        for (int e = 0; e < edits && !b.empty(); ++e) {
            const size_t at = std::uniform_int_distribution<size_t>(0, b.size() - 1)(rng_);
            switch (kind(rng_)) {
                case 0:
                    b[at] = static_cast<uint8_t>(byte(rng_));
                    break;
                case 1:
                    b.resize(at);
                    break;
                case 2:
                    b.insert(b.begin() + static_cast<long>(at), static_cast<uint8_t>(byte(rng_)));
                    break;
                default:
                    if (at < 3) b[at] = static_cast<uint8_t>(byte(rng_) & 0x03 ? 0xFE : 3);
                    break;
            }
        }
        return b;
    }
    std::mt19937& Rng() { return rng_; }
    // A valid reply that lost one data byte, its length byte and checksum kept; the frame's end
    // byte follows when `bus`.
    Bytes ByteShort(bool bus) {
        Bytes b;
        do {
            b = seeds_[std::uniform_int_distribution<size_t>(0, seeds_.size() - 1)(rng_)];
        } while (b.size() < 6);
        const size_t data = b.size() - 5;
        const size_t at = 4 + std::uniform_int_distribution<size_t>(0, data - 1)(rng_);
        // The lost byte is often the one whose loss a checksum does not see on the bus.
        if (std::uniform_int_distribution<int>(0, 1)(rng_) == 0) {
            b.back() ^= static_cast<uint8_t>(b[at] ^ 0xFF);
            b[at] = 0xFF;
        }
        b.erase(b.begin() + static_cast<long>(at));
        if (bus) b.push_back(0xFF);
        return b;
    }

  private:
    std::mt19937 rng_{20240515};
    std::vector<Bytes> seeds_ = Seeds();
};

constexpr int kRounds = 20000;

TEST(ReplyFuzz, EvaluationOfAnyReply) {
    ASSERT_TRUE(testing::LoadGermanTexts());
    CTrovana3Doc doc;
    ASSERT_TRUE(doc.CreateAllTables());
    {
        auto m = doc.LockModel();
        m.glob().maxDevice = 75;
        m.glob().maxVehicleType = 50;
    }
    SharedState shared;
    CommState state;
    CollectingConsole console;
    NullUi ui;
    NullLog log;
    state.views.Switch(ViewKind::VehicleByNumber, true, 1, 1);
    state.views.Switch(ViewKind::Module, true, 1, 2);
    state.views.Switch(ViewKind::Ikb, true, 1, 3);
    ReplyContext context{doc, shared, state, &console, &ui, &log, nullptr};
    Fuzzer fuzz;
    std::uniform_int_distribution<int> byte(0, 255);
    for (int i = 0; i < kRounds; ++i) {
        const Bytes b = fuzz.Next();
        CTelegram t;
        // The request still in the buffer: its code and data are as random as the reply.
        const Bytes sent(static_cast<size_t>(byte(fuzz.Rng()) % 8),
                         static_cast<uint8_t>(byte(fuzz.Rng())));
        const uint8_t requestFn = byte(fuzz.Rng()) < 128 ? (b.size() > 3 ? b[3] : 0)
                                                         : static_cast<uint8_t>(byte(fuzz.Rng()));
        ASSERT_TRUE(BuildRequest(t, 3, requestFn, sent));
        if (b.size() > 5) {
            state.subCommand = b[4];
            state.subParameter = b[5];
        }
        shared.logParamWriteCountdown = byte(fuzz.Rng()) % 4;
        shared.logParamReadCountdown = byte(fuzz.Rng()) % 4;
        {
            auto m = doc.LockModel();
            for (unsigned n :
                 {CatalogueNumber(0, 3, 0), CatalogueNumber(5, 0, 0), CatalogueNumber(21, 3, 0),
                  CatalogueNumber(29, 0, 2), CatalogueNumber(30, 0, 0)}) {
                m.Table(n)->mode = static_cast<uint8_t>(byte(fuzz.Rng()) | kModeUsed);
            }
        }
        // Any header, any length up to the area, any contents.
        t.replyAddress = b.size() > 1 ? b[1] : 0;
        t.replyFunction = b.size() > 3 ? b[3] : 0;
        const size_t n = std::min<size_t>(b.size() > 4 ? b.size() - 4 : 0, kTelegramBytes);
        t.replyLength = static_cast<uint8_t>(n);
        std::copy_n(b.begin() + (b.size() > 4 ? 4 : 0), n, t.reply.begin());
        EvaluateReply(context, t);
        if (i % 1000 == 0) console.Clear();
    }
    SUCCEED() << ui.posted << " " << log.bytes;
}

TEST(ReplyFuzz, SerialReceivePath) {
    Fuzzer fuzz;
    SerialTiming timing;
    // Without a pause, the many rounds do not spend their time waiting.
    timing.pause = std::chrono::microseconds(0);
    for (int i = 0; i < kRounds; ++i) {
        // Declared before io, which takes over the line, so the log is still there when the line
        // is destroyed.
        testing::FakeSerialLine::Log log;
        auto line = std::make_unique<testing::FakeSerialLine>(log);
        line->Receive(fuzz.Next());
        CSerialIO io;
        io.SetTiming(timing);
        io.Attach(std::move(line));
        CTelegram t;
        const int r = io.ReceiveReply(t);
        ASSERT_TRUE(r == 0 || r == 1 || r == 2);
        // The length is checked only for result 0; the other two results make no promise about the
        // telegram.
        if (r == 0) {
            ASSERT_LE(t.replyLength, 250);
        }
    }
}

TEST(ReplyFuzz, AFrameAByteShortIsNeverTaken) {
    Fuzzer fuzz;
    SerialTiming timing;
    timing.pause = std::chrono::microseconds(0);
    for (int i = 0; i < kRounds / 10; ++i) {
        const Bytes udp = fuzz.ByteShort(false);
        CTelegram t;
        ASSERT_FALSE(ParseUdpReply(t, udp, false)) << i;
        testing::FakeSerialLine::Log log;
        auto line = std::make_unique<testing::FakeSerialLine>(log);
        line->Receive(fuzz.ByteShort(true));
        CSerialIO io;
        io.SetTiming(timing);
        io.Attach(std::move(line));
        ASSERT_NE(io.ReceiveReply(t), CSerialIO::kReplyOk) << i;
    }
}

TEST(ReplyFuzz, UdpReceivePath) {
    Fuzzer fuzz;
    std::uniform_int_distribution<int> byte(0, 255);
    for (int i = 0; i < kRounds; ++i) {
        Bytes b = fuzz.Next();
        const bool truncated = b.size() > 250;
        if (truncated) b.resize(250);
        CTelegram t;
        const bool taken = ParseUdpReply(t, b, truncated || byte(fuzz.Rng()) == 0);
        if (taken) {
            ASSERT_GE(b.size(), 5u);
            // Length byte, size and checksum agree.
            ASSERT_EQ(b.size(), b[2] + 1u);
            ASSERT_EQ(b.back(), BlockChecksum(b[1], b[2], b[3], {b.data() + 4, b.size() - 5}));
        }
    }
}

}  // namespace
}  // namespace trovana
