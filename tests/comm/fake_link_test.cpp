// The sequential run, the parallel work and the side read over one fake link on a fake clock:
// which requests go out, and exactly when.
#include <gtest/gtest.h>

#include <condition_variable>
#include <map>
#include <mutex>

#include "comm/parallel_sync.h"
#include "comm/request_builder.h"
#include "comm/serial_comm.h"
#include "comm/side_read.h"
#include "comm/table_write.h"
#include "fake_plant_link.h"
#include "test_support.h"
#include "three_device_project.h"

namespace trovana {
namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;
using testing::FakePlantLink;

constexpr uint8_t kBase = 60;
constexpr uint16_t kPort = 10001;

struct NullPort : UiPort {
    void Post(UiMessage) override {}
};

// The gaps between the requests of one device.
std::vector<milliseconds> Gaps(const std::vector<FakePlantLink::Sent>& sent) {
    std::vector<milliseconds> out;
    for (size_t i = 1; i < sent.size(); ++i)
        out.push_back(std::chrono::duration_cast<milliseconds>(sent[i].at - sent[i - 1].at));
    return out;
}

class FakeLinkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testing::LoadGermanTexts());
        for (uint8_t d = 1; d <= 3; ++d)
            link.Add(d);
        testing::MakeThreeDeviceProject(doc, kPort, [this](uint8_t d) { return link.Address(d); });
    }
    void ExpectInDevice(uint8_t d) {
        testing::ExpectProjectInDevice(doc, *link.Plant().Device(d), d);
    }

    CTrovana3Doc doc;
    SharedState shared;
    CollectingConsole console;
    NullPort ui;
    FakePlantLink link{kBase, kPort};
    const LinkTiming timing;
};

// The communication thread itself runs the synchronisation over the link, on its clock.
TEST_F(FakeLinkTest, TheSequentialRunSendsItsRequestsAtThePaceOfTheLink) {
    shared.connection = ConnectionStatus::Offline;  // as the connection starts
    testing::FakeThreadClock clock(link);
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<SyncProgress> told;
    CommConfig config;
    config.udpTransport = {&link, &link, &clock};
    config.onProgress = [&](const SyncProgress& p) {
        {
            std::lock_guard lock(mutex);
            told.push_back(p);
        }
        changed.notify_all();
    };
    CSerialComm comm(doc, shared, &ui, &console);
    comm.SetConfig(std::move(config));
    ASSERT_TRUE(comm.Start(true));
    comm.Post({Msg::SyncRun, 0, 0, {1, 2}});
    {
        std::unique_lock lock(mutex);
        changed.wait_for(lock, 20s, [&] { return !told.empty() && told.back().finished; });
    }
    comm.Stop(false);

    ASSERT_FALSE(told.empty());
    EXPECT_TRUE(told.back().finished);
    EXPECT_TRUE(told.back().notReached.empty());
    EXPECT_TRUE(told.back().notInStep.empty());
    ExpectInDevice(1);
    ExpectInDevice(2);
    EXPECT_TRUE(link.SentTo(3).empty());
    for (uint8_t d : {1, 2}) {
        SCOPED_TRACE(int(d));
        const auto sent = link.SentTo(d);
        // The presence check, then each differing table written once, in the run's order.
        std::vector<uint8_t> functions;
        for (const auto& s : sent)
            functions.push_back(s.function);
        EXPECT_EQ(functions,
                  (std::vector<uint8_t>{kFnReadCrcList, WriteFunctionCode(5), WriteFunctionCode(0),
                                        WriteFunctionCode(21), WriteFunctionCode(29)}));
    }
    // Each request answered: 50 ms after it and 2 ms after its reply; the one change to
    // ONLINE adds its 100 ms.
    const auto gaps = Gaps(link.SentLog());
    EXPECT_EQ(std::count(gaps.begin(), gaps.end(), 52ms), 8);
    EXPECT_EQ(std::count(gaps.begin(), gaps.end(), 152ms), 1);
    EXPECT_EQ(link.Elapsed(), 10 * 52ms + 100ms);
}

// The parallel work's host: ends once `done` says so, or after a minute on the fake clock.
class Host final : public ParallelHost {
  public:
    Host(FakePlantLink& link, std::function<bool()> done) : link_(link), done_(std::move(done)) {}
    bool DispatchForParallel() override { return !done_() && link_.Elapsed() < 60s; }
    bool StopRequested() const override { return false; }

  private:
    FakePlantLink& link_;
    std::function<bool()> done_;
};

TEST_F(FakeLinkTest, ParallelDevicesKeepTheirOwnPaceAndASilentOneTurnsOfflineAfterItsBudget) {
    shared.downloadRelease = true;
    // Device 3 answers its first requests, then falls silent.
    constexpr unsigned kAnswered = 6;
    link.AnswerOnly(3, kAnswered);
    std::map<unsigned, bool> differed, agreed;
    std::optional<std::chrono::steady_clock::duration> offlineAt;
    // Whenever the work looks at its queue (as a save or a view would), the shared tables carry
    // the project's marks alone: none.
    int marksSeen = 0;
    Host host(link, [&] {
        auto m = doc.LockModel();
        for (unsigned t : {5u, 29u})
            marksSeen += (m.Table(t, 0, 0)->mode & kJobBits) != 0;
        return agreed[1] && agreed[2] && offlineAt;
    });
    const auto report = [&](const SyncReport& r) {
        if (r.differences) differed[r.device] = true;
        if (!r.differences && differed[r.device]) agreed[r.device] = true;
    };
    const auto progress = [&](const SyncProgress& p) {
        if (p.device == 3 && p.offline && !offlineAt) offlineAt = link.Elapsed();
    };
    ParallelContext ctx{doc, shared, link, host, &console, &ui, timing, report, progress};
    RunParallel(ctx, ParallelWork::KeepInStep, {1, 2, 3});

    ASSERT_TRUE(agreed[1] && agreed[2]);
    ASSERT_TRUE(offlineAt.has_value());
    EXPECT_EQ(marksSeen, 0);
    EXPECT_FALSE(agreed[3]);
    ExpectInDevice(1);
    ExpectInDevice(2);
    // After its last answer, the connection counter's budget of requests goes unanswered,
    // each after the whole reply wait and the pause after a request; then it is OFFLINE.
    const auto third = link.SentTo(3);
    ASSERT_GE(third.size(), kAnswered + kLinkBudget);
    std::vector<FakePlantLink::Sent> unanswered(third.begin() + kAnswered,
                                                third.begin() + kAnswered + kLinkBudget);
    for (milliseconds gap : Gaps(unanswered))
        EXPECT_EQ(gap, 300ms);
    EXPECT_EQ(*offlineAt, unanswered.back().at + 250ms);
    // Every device sees no more traffic than served alone: between two of its requests at least
    // the pause after a reply, and exactly that or with the status pause.
    for (uint8_t d : {1, 2}) {
        SCOPED_TRACE(int(d));
        const auto gaps = Gaps(link.SentTo(d));
        ASSERT_GT(gaps.size(), 10u);
        for (milliseconds gap : gaps)
            EXPECT_TRUE(gap == 52ms || gap == 152ms) << gap.count();
        EXPECT_EQ(std::count(gaps.begin(), gaps.end(), 152ms), 1);
    }
    EXPECT_EQ(shared.connection.load(), ConnectionStatus::Online);
}

// The side read's exchange: the link's send, wait and pauses, nothing evaluated.
class SideExchange final : public SideReadLink {
  public:
    SideExchange(FakePlantLink& io, SharedState& shared, CommSession& session,
                 const LinkTiming& timing)
        : s_(session), link_(io, timing, shared.udpLinkCounter) {}
    bool ExchangeWith(unsigned device) override {
        return link_.Exchange(device, s_.telegram, s_.state.connectionCounter, [this] {
            s_.state.connectionCounter = kLinkBudget;
            return true;
        }) == LinkOutcome::Replied;
    }
    bool GoOn() override { return true; }

  private:
    CommSession& s_;
    DeviceLink link_;
};

struct Posts final : UiPort {
    void Post(UiMessage m) override {
        if (auto r = SideReadReplyFromMessage(m)) replies.push_back(*r);
    }
    std::vector<SideReadReply> replies;
};

TEST_F(FakeLinkTest, TheSideReadKeepsThePaceOfTheLink) {
    // 20 shared tables and 5 layout blocks of device 1: each read takes one request.
    SideReadRequest request{1, 7, {}};
    for (unsigned t = 1; t <= 25; ++t) {
        link.Plant().Device(1)->SetTable(t, 0, std::vector<uint8_t>(8, static_cast<uint8_t>(t)));
        request.tables.push_back(CatalogueNumber(t, t < 21 ? 0 : 1, 0));
    }
    CommSession session(&console);
    session.udp = true;
    SideExchange exchange(link, shared, session, timing);
    Posts posts;
    RunSideRead(session, exchange, &posts, request);

    ASSERT_EQ(posts.replies.size(), 26u);
    for (size_t i = 0; i < 25; ++i) {
        EXPECT_EQ(posts.replies[i].status, SideReadStatus::Read) << i;
        EXPECT_EQ(posts.replies[i].bytes, std::vector<uint8_t>(8, static_cast<uint8_t>(i + 1)));
    }
    EXPECT_TRUE(posts.replies.back().done);
    EXPECT_EQ(link.SentLog().size(), 25u);
    EXPECT_EQ(link.Elapsed(), 25 * 52ms);
}

}  // namespace
}  // namespace trovana
