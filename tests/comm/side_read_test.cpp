// Reading tables into a side copy: the messages there and back, the requests it sends (a
// vehicle-type table after the switch to its type), what it makes of missing, foreign, refused
// and oversized replies, and a read cut short by the connection.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "comm/side_read.h"

namespace trovana {
namespace {

// One request as the link saw it. The data is copied, since the telegram it came from is used
// again for the next request.
struct Sent {
    unsigned device;
    uint8_t function;
    std::vector<uint8_t> data;
};

struct Reply {
    uint8_t address;
    uint8_t function;
    std::vector<uint8_t> data;
};

// Answers from a function of the request; nullopt: no reply.
class FakeLink final : public SideReadLink {
  public:
    // Must be the telegram of the session handed to RunSideRead: requests are read from it and
    // replies are written back into it, so another telegram would cut the link off from the code
    // under test.
    explicit FakeLink(CTelegram& t) : t_(t) {}
    // Has to be set before the first exchange; calling an empty std::function throws.
    std::function<std::optional<Reply>(const Sent&)> answer;
    std::vector<Sent> sent;
    // How many times GoOn still says yes. The default is far more than these tests use up; a value
    // of 1 allows one yes and then refuses.
    int goOnLeft = 1000;

    bool ExchangeWith(unsigned device) override {
        const auto d = t_.RequestData();
        // Recorded before the answer is asked for, so requests that get no reply are counted as
        // well.
        sent.push_back({device, t_.function, {d.begin(), d.end()}});
        const auto r = answer(sent.back());
        // Without a reply the telegram keeps its old reply fields, and the false result is the
        // only sign of it.
        if (!r) return false;
        t_.replyAddress = r->address;
        t_.replyFunction = r->function;
        // The length field has one byte, so an answer may hold at most 255 bytes. The longest used
        // here, 241, still fits.
        t_.replyLength = static_cast<uint8_t>(r->data.size());
        std::copy(r->data.begin(), r->data.end(), t_.reply.begin());
        return true;
    }
    bool GoOn() override { return goOnLeft-- > 0; }

  private:
    CTelegram& t_;
};

// Keeps the posted messages in order. Replies() decodes them all and fails the test if one of them
// is not a side-read reply, so a stray message cannot go unnoticed.
class Posts final : public UiPort {
  public:
    void Post(UiMessage m) override { messages.push_back(std::move(m)); }
    std::vector<SideReadReply> Replies() const {
        std::vector<SideReadReply> out;
        for (const UiMessage& m : messages) {
            const auto r = SideReadReplyFromMessage(m);
            EXPECT_TRUE(r.has_value());
            if (r) out.push_back(*r);
        }
        return out;
    }
    std::vector<UiMessage> messages;
};

// A device 2 whose tables hold their table number; vehicle types 0..1.
std::optional<Reply> Device2(const Sent& s, uint8_t& vehicleType) {
    if (s.function == kFnSelectCrcList) {
        if (s.data.size() == 2 && s.data[1] <= 1) vehicleType = s.data[1];
        return Reply{2, s.function, {0, 0}};
    }
    if (s.function == kFnReadCrcList) return Reply{2, s.function, {0, vehicleType, 0x12, 0x34}};
    if (s.function == kFnReadParam) return Reply{2, s.function, std::vector<uint8_t>(188, 0)};
    const unsigned t = s.function - kFnReadTableBase;
    if (IsVehicleTypeTable(t)) return Reply{2, s.function, {0, vehicleType, uint8_t(t), 7}};
    return Reply{2, s.function, std::vector<uint8_t>(4, static_cast<uint8_t>(t))};
}

// Both directions must survive packing and unpacking, and messages that do not fit must give
// nothing. Of the bad requests, the first has three payload bytes, which cannot be whole two-byte
// table numbers; the next two have device 0 and 76; the last has another message id.
TEST(SideRead, MessagesCarryTheRequestAndTheReplies) {
    const SideReadRequest r{7, 42, {1, 95, 899}};
    const ThreadMessage m = SideReadMessage(r);
    EXPECT_EQ(m.id, Msg::SideRead);
    const auto back = SideReadFromMessage(m);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->device, 7u);
    EXPECT_EQ(back->id, 42);
    EXPECT_EQ(back->tables, r.tables);
    // Malformed requests are dropped.
    for (ThreadMessage bad :
         {ThreadMessage{Msg::SideRead, 7, 1, {0, 1, 2}}, ThreadMessage{Msg::SideRead, 0, 1, {0, 1}},
          ThreadMessage{Msg::SideRead, 76, 1, {0, 1}}, ThreadMessage{Msg::SyncRun, 7, 1, {0, 1}}})
        EXPECT_FALSE(SideReadFromMessage(bad));

    const SideReadReply table{42, false, 899, SideReadStatus::Refused, {1, 2}};
    const auto t = SideReadReplyFromMessage(SideReadReplyMessage(table));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->catalogue, 899);
    EXPECT_EQ(t->status, SideReadStatus::Refused);
    EXPECT_EQ(t->bytes, table.bytes);
    EXPECT_FALSE(t->done);
    // The closing message carries no table, status or bytes; only its done flag counts.
    EXPECT_TRUE(SideReadReplyFromMessage(SideReadReplyMessage({42, true, 0, {}, {}}))->done);
    // Rejected in turn: 99 in the bits from 16 up, a payload of 241 bytes, and a different message
    // id.
    EXPECT_FALSE(SideReadReplyFromMessage(UiMessage{Msg::SideReadTable, 1, 99 << 16, {}}));
    EXPECT_FALSE(
        SideReadReplyFromMessage(UiMessage{Msg::SideReadTable, 1, 5, std::vector<uint8_t>(241)}));
    EXPECT_FALSE(SideReadReplyFromMessage(UiMessage{Msg::Refresh, 1, 5, {}}));
}

TEST(SideRead, ReadsEachTableAndSwitchesToTheVehicleTypeFirst) {
    CommSession session(nullptr);
    session.step = CommStep::Jobs;
    FakeLink link(session.telegram);
    uint8_t vehicleType = 0;
    link.answer = [&](const Sent& s) { return Device2(s, vehicleType); };
    Posts posts;
    const uint16_t param = CatalogueNumber(0, 2, 0);
    const uint16_t global = CatalogueNumber(5, 0, 0);
    const uint16_t vt = CatalogueNumber(30, 0, 1);
    const uint16_t otherDevice = CatalogueNumber(21, 3, 0);
    RunSideRead(session, link, &posts, {2, 9, {param, global, vt, otherDevice}});

    const auto r = posts.Replies();
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].catalogue, param);
    EXPECT_EQ(r[0].bytes.size(), 188u);
    EXPECT_EQ(r[1].bytes, std::vector<uint8_t>(4, 5));
    EXPECT_EQ(r[2].status, SideReadStatus::Read);
    EXPECT_EQ(r[2].bytes, (std::vector<uint8_t>{30, 7}));  // without [0x00, vehicle type]
    EXPECT_EQ(r[3].status, SideReadStatus::NotATable);
    EXPECT_TRUE(r[4].done);
    for (const auto& one : r)
        EXPECT_EQ(one.id, 9);
    ASSERT_EQ(link.sent.size(), 6u);
    EXPECT_EQ(link.sent[0].function, kFnReadParam);
    EXPECT_EQ(link.sent[1].function, kFnReadTableBase + 5);
    // What the device had selected is asked before the switch and selected again at the end.
    EXPECT_EQ(link.sent[2].function, kFnReadCrcList);
    EXPECT_EQ(link.sent[3].function, kFnSelectCrcList);
    EXPECT_EQ(link.sent[3].data, (std::vector<uint8_t>{30, 1}));
    EXPECT_EQ(link.sent[4].function, kFnReadTableBase + 30);
    EXPECT_EQ(link.sent[5].function, kFnSelectCrcList);
    EXPECT_EQ(link.sent[5].data, (std::vector<uint8_t>{0, 0}));
    EXPECT_EQ(vehicleType, 0);
    for (const Sent& s : link.sent)
        EXPECT_EQ(s.device, 2u);
    // The next pass starts afresh.
    EXPECT_EQ(session.step, CommStep::ChooseDevice);
}

TEST(SideRead, TellsWhyATableCouldNotBeRead) {
    struct Case {
        const char* what;
        uint16_t table;
        std::function<std::optional<Reply>(const Sent&)> answer;
        SideReadStatus status;
        size_t requests;
    };
    const uint16_t plain = CatalogueNumber(5, 0, 0);
    const uint16_t vt = CatalogueNumber(29, 0, 1);
    const std::vector<Case> cases = {
        {"silence, asked three times", plain, [](const Sent&) { return std::nullopt; },
         SideReadStatus::NoReply, 3},
        {"another device answers", plain,
         [](const Sent& s) {
             return Reply{3, s.function, {1}};
         },
         SideReadStatus::WrongReply, 3},
        {"a presence reply", plain,
         [](const Sent&) {
             return Reply{2, kFnPresence, {}};
         },
         SideReadStatus::WrongReply, 3},
        {"more than a table holds", plain,
         [](const Sent& s) {
             return Reply{2, s.function, std::vector<uint8_t>(241, 0)};
         },
         SideReadStatus::TooLong, 1},
        {"the switch refused", vt,
         [](const Sent& s) {
             return Reply{2, s.function, {0x80, 1}};
         },
         SideReadStatus::Refused, 2},
        {"the table of another vehicle type", vt,
         [](const Sent& s) {
             if (s.function == kFnSelectCrcList) return Reply{2, s.function, {0, 0}};
             return Reply{2, s.function, {0, 0, 1, 2}};
         },
         SideReadStatus::Refused, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CommSession session(nullptr);
        FakeLink link(session.telegram);
        link.answer = c.answer;
        Posts posts;
        RunSideRead(session, link, &posts, {2, 1, {c.table}});
        const auto r = posts.Replies();
        ASSERT_EQ(r.size(), 2u);
        EXPECT_EQ(r[0].status, c.status);
        EXPECT_TRUE(r[0].bytes.empty());
        EXPECT_EQ(link.sent.size(), c.requests);
        EXPECT_NE(std::string(SideReadStatusText(c.status)), "");
    }
}

TEST(SideRead, AnEndedConnectionStopsTheRestAndStillAnswersEveryTable) {
    CommSession session(nullptr);
    FakeLink link(session.telegram);
    uint8_t vehicleType = 0;
    link.answer = [&](const Sent& s) { return Device2(s, vehicleType); };
    // One yes lets the first table through; the next question is answered no, and the two
    // remaining tables are reported without a request.
    link.goOnLeft = 1;
    Posts posts;
    const std::vector<uint16_t> tables{CatalogueNumber(1, 0, 0), CatalogueNumber(2, 0, 0),
                                       CatalogueNumber(3, 0, 0)};
    RunSideRead(session, link, &posts, {2, 1, tables});
    auto r = posts.Replies();
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].status, SideReadStatus::Read);
    EXPECT_EQ(r[1].status, SideReadStatus::Stopped);
    EXPECT_EQ(r[2].status, SideReadStatus::Stopped);
    EXPECT_TRUE(r[3].done);
    EXPECT_EQ(link.sent.size(), 1u);

    Posts abandoned;
    // Needs neither link nor session: every table is answered as stopped and the closing message
    // follows, so whoever waits for the request still sees it end.
    AbandonSideRead(&abandoned, {2, 5, tables});
    r = abandoned.Replies();
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[2].status, SideReadStatus::Stopped);
    EXPECT_TRUE(r[3].done);
}

TEST(SideCopy, CollectsOnlyTheRepliesOfItsRequest) {
    // The second number is the request id, 5. Replies with id 4, left over from another request,
    // must not get into this copy.
    SideCopy copy({2, 5, {80, 81}});
    EXPECT_FALSE(copy.Take(SideReadReplyMessage({4, false, 80, SideReadStatus::Read, {9}})));
    EXPECT_FALSE(copy.Take(UiMessage{Msg::Refresh, 5, 80, {}}));
    EXPECT_EQ(copy.Table(80), nullptr);
    EXPECT_TRUE(copy.Take(SideReadReplyMessage({5, false, 80, SideReadStatus::Read, {1, 2}})));
    EXPECT_FALSE(copy.Complete());
    // The closing message alone makes the copy complete. Table 81 never came, so a complete copy
    // can still have gaps and Table() must be checked for null.
    EXPECT_TRUE(copy.Take(SideReadReplyMessage({5, true, 0, {}, {}})));
    EXPECT_TRUE(copy.Complete());
    ASSERT_NE(copy.Table(80), nullptr);
    EXPECT_EQ(copy.Table(80)->bytes, (std::vector<uint8_t>{1, 2}));
    EXPECT_EQ(copy.Table(81), nullptr);
}

}  // namespace
}  // namespace trovana
