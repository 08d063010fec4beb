// The link to one device: the pauses after each kind of exchange, the counters it keeps and the
// status flip, on a fake transport and a fake clock.
#include "comm/device_link.h"

#include <gtest/gtest.h>

#include <vector>

namespace trovana {
namespace {

using std::chrono::milliseconds;
using namespace std::chrono_literals;

class FakeIo final : public LinkIo {
  public:
    uint32_t address = 0x7F000001;
    bool sendWorks = true;
    bool replies = true;
    std::vector<milliseconds> pauses;
    std::vector<milliseconds> waits;
    int counted = 0;

    uint32_t AddressOf(unsigned) override { return address; }
    bool Send(uint32_t, const CTelegram&) override { return sendWorks; }
    bool Receive(CTelegram&, milliseconds wait) override {
        waits.push_back(wait);
        return replies;
    }
    void Pause(milliseconds time) override { pauses.push_back(time); }
    void Counted() override { ++counted; }
    milliseconds Slept() const {
        milliseconds total{0};
        for (milliseconds p : pauses)
            total += p;
        return total;
    }
};

TEST(DeviceLinkTest, EachExchangeIsPacedAndCounted) {
    const struct {
        const char* what;
        uint32_t address;
        bool sendWorks, replies, goOn;
        LinkOutcome outcome;
        std::vector<milliseconds> pauses;
        int counted;
        uint8_t connectionAfter, linkAfter;
        bool handled;
    } cases[] = {
        {"no address", 0, true, true, true, LinkOutcome::NotSent, {300ms}, 0, 3, 3, false},
        {"send fails", 1, false, true, true, LinkOutcome::NotSent, {300ms}, 0, 3, 3, false},
        {"no reply", 1, true, false, true, LinkOutcome::NoReply, {50ms}, 1, 2, 2, false},
        {"reply", 1, true, true, true, LinkOutcome::Replied, {52ms}, 1, 2, kLinkBudget, true},
        {"stop while handled",
         1,
         true,
         true,
         false,
         LinkOutcome::Replied,
         {50ms},
         1,
         2,
         kLinkBudget,
         true},
    };
    const LinkTiming timing;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeIo io;
        io.address = c.address;
        io.sendWorks = c.sendWorks;
        io.replies = c.replies;
        std::atomic<uint8_t> linkCounter{3};
        uint8_t connection = 3;
        DeviceLink link(io, timing, linkCounter);
        CTelegram t;
        bool handled = false;
        EXPECT_EQ(link.Exchange(4, t, connection,
                                [&] {
                                    handled = true;
                                    return c.goOn;
                                }),
                  c.outcome);
        EXPECT_EQ(io.pauses, c.pauses);
        EXPECT_EQ(io.counted, c.counted);
        EXPECT_EQ(connection, c.connectionAfter);
        EXPECT_EQ(linkCounter.load(), c.linkAfter);
        EXPECT_EQ(handled, c.handled);
        EXPECT_EQ(io.waits,
                  c.counted ? std::vector<milliseconds>{250ms} : std::vector<milliseconds>{});
    }
}

// A side read of n tables over a device that answers takes the pacing of n requests of the
// connection's loop: 2 ms after the reply and 50 ms after the request, each time.
TEST(DeviceLinkTest, RequestsInARowKeepThePrescribedPacing) {
    FakeIo io;
    std::atomic<uint8_t> linkCounter{0};
    uint8_t connection = 0;
    const LinkTiming timing;
    DeviceLink link(io, timing, linkCounter);
    CTelegram t;
    for (int i = 0; i < 25; ++i) {
        link.Exchange(1, t, connection, [&] {
            connection = kLinkBudget;
            return true;
        });
    }
    EXPECT_EQ(io.Slept(), 25 * 52ms);
    EXPECT_EQ(io.counted, 25);
}

TEST(DeviceLinkTest, TheStatusFlipsWithItsPause) {
    const struct {
        ConnectionStatus before;
        uint8_t counter;
        ConnectionStatus after;
        bool paused;
    } cases[] = {
        {ConnectionStatus::Offline, 1, ConnectionStatus::Online, true},
        {ConnectionStatus::Online, 0, ConnectionStatus::Offline, true},
        {ConnectionStatus::Online, 3, ConnectionStatus::Online, false},
        {ConnectionStatus::Offline, 0, ConnectionStatus::Offline, false},
        {ConnectionStatus::NotConnected, 3, ConnectionStatus::NotConnected, false},
    };
    const LinkTiming timing;
    for (const auto& c : cases) {
        FakeIo io;
        std::atomic<uint8_t> linkCounter{0};
        std::atomic<ConnectionStatus> status{c.before};
        DeviceLink(io, timing, linkCounter).UpdateStatus(c.counter, status);
        EXPECT_EQ(status.load(), c.after);
        EXPECT_EQ(io.pauses,
                  c.paused ? std::vector<milliseconds>{100ms} : std::vector<milliseconds>{});
    }
}

}  // namespace
}  // namespace trovana
