// The synchronisation run against a scripted link: which write replies count as written, what
// it tells as it goes, and the devices its end names.
#include "comm/sync_run.h"

#include <gtest/gtest.h>

#include <optional>

#include "test_support.h"

namespace trovana {
namespace {

using Bytes = std::vector<uint8_t>;

struct Reply {
    uint8_t address;
    uint8_t function;
    Bytes data;
};

// Answers the presence check, then the write with the reply of the case (or none).
class ScriptedLink final : public CommLink {
  public:
    explicit ScriptedLink(CommSession& session) : s_(session) {}
    std::optional<Reply> writeReply;
    // Every write accepted by the device it went to.
    bool acceptAll = false;
    // Stop after this many writes (none: never).
    std::optional<int> stopAfter;
    // A device that answers nothing.
    std::optional<uint8_t> silent;
    int writes = 0;

    bool Exchange() override {
        CTelegram& t = s_.telegram;
        if (silent && t.address == *silent) return false;
        if (t.function == kFnReadCrcList) return Answer({t.address, kFnPresence, {}});
        ++writes;
        if (acceptAll) return Answer({t.address, t.function, {0, 0}});
        if (!writeReply) return false;
        return Answer(*writeReply);
    }
    bool DispatchForRun() override { return true; }
    bool StopRequested() const override { return stopAfter && writes >= *stopAfter; }

  private:
    // Bytes of the reply buffer beyond the data keep their old contents; replyLength alone tells
    // how much of it belongs to this reply.
    bool Answer(const Reply& r) {
        CTelegram& t = s_.telegram;
        t.replyAddress = r.address;
        t.replyFunction = r.function;
        t.replyLength = static_cast<uint8_t>(r.data.size());
        std::copy(r.data.begin(), r.data.end(), t.reply.begin());
        return true;
    }
    CommSession& s_;
};

TEST(SyncRunTest, OnlyAnAcceptedWriteCountsAsUpdated) {
    ASSERT_TRUE(testing::LoadGermanTexts());
    struct Case {
        const char* what;
        std::optional<Reply> reply;
        bool updated;
    };
    const Case cases[] = {
        {"status word 0", Reply{1, 0x14, {0, 0}}, true},
        {"missing status bytes count as 0", Reply{1, 0x14, {}}, true},
        {"one status byte", Reply{1, 0x14, {0}}, true},
        {"refused", Reply{1, 0x14, {0, 1}}, false},
        {"presence reply", Reply{1, kFnPresence, {}}, false},
        {"another device", Reply{2, 0x14, {0, 0}}, false},
        {"no reply", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTrovana3Doc doc;
        ASSERT_TRUE(doc.CreateAllTables());
        {
            auto m = doc.LockModel();
            m.glob().minDevice = 1;
            m.glob().maxDevice = 2;
            CTabPrj& tab = *m.Table(5, 0, 0);
            tab.SetTableLength(4, kClassPlain);
            tab.mode = kModeUsed | kModeAutosync;
            tab.pcCrc = 0x1234;
        }
        SharedState shared;
        CollectingConsole console;
        CommSession session(&console);
        ScriptedLink link(session);
        link.writeReply = c.reply;
        SyncRunContext ctx{doc, shared, session, &console, link};
        RunSynchronisation(ctx, {1});
        const auto lines = console.Texts();
        EXPECT_EQ(lines, c.updated ? std::vector<std::string>{"Vok 1 table [5] uptated"}
                                   : std::vector<std::string>{});
        {
            auto locked = doc.LockModel();
            EXPECT_EQ(locked.Vok(1)->deviceCrc[5], c.updated ? 0x1234 : 0);
        }
    }
}

TEST(SyncRunTest, ProgressTellsEachDeviceEachTableWrittenAndTheEnd) {
    ASSERT_TRUE(testing::LoadGermanTexts());
    struct Step {
        unsigned device;
        size_t index;
        int table;
        size_t done, toDo;
        bool finished, stopped;
        bool operator==(const Step&) const = default;
    };
    struct Case {
        const char* what;
        std::optional<int> stopAfter;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"to the end",
         std::nullopt,
         {{1, 1, -1, 0, 2, false, false},
          {1, 1, 5, 1, 2, false, false},
          {1, 1, 6, 2, 2, false, false},
          {2, 2, -1, 0, 2, false, false},
          {2, 2, 5, 1, 2, false, false},
          {2, 2, 6, 2, 2, false, false},
          {2, 2, 6, 2, 2, true, false}}},
        {"stopped after the first write",
         1,
         {{1, 1, -1, 0, 2, false, false},
          {1, 1, 5, 1, 2, false, false},
          {1, 1, 5, 1, 2, true, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTrovana3Doc doc;
        ASSERT_TRUE(doc.CreateAllTables());
        {
            auto m = doc.LockModel();
            m.glob().minDevice = 1;
            m.glob().maxDevice = 2;
            for (unsigned t : {5u, 6u}) {
                CTabPrj& tab = *m.Table(t, 0, 0);
                tab.SetTableLength(4, kClassPlain);
                tab.mode = kModeUsed | kModeAutosync;
                tab.pcCrc = 0x1234;
            }
        }
        SharedState shared;
        CollectingConsole console;
        CommSession session(&console);
        ScriptedLink link(session);
        link.stopAfter = c.stopAfter;
        std::vector<Step> steps;
        SyncRunContext ctx{doc, shared, session, &console, link, [&](const SyncProgress& p) {
                               EXPECT_EQ(p.deviceCount, 2u);
                               steps.push_back({p.device, p.deviceIndex, p.table, p.tablesDone,
                                                p.tablesToDo, p.finished, p.stopped});
                           }};
        link.acceptAll = true;
        RunSynchronisation(ctx, {1, 2});
        ASSERT_EQ(steps.size(), c.steps.size());
        for (size_t i = 0; i < steps.size(); ++i)
            EXPECT_TRUE(steps[i] == c.steps[i]) << i;
    }
}

// A device that never answered, one outside the project and one whose writes were refused are
// named at the end; the others are not.
TEST(SyncRunTest, TheEndNamesTheDevicesNotReachedOrLeftDiffering) {
    ASSERT_TRUE(testing::LoadGermanTexts());
    struct Case {
        const char* what;
        std::optional<uint8_t> silent;
        bool refused;
        std::vector<unsigned> notReached, notInStep;
    };
    const Case cases[] = {
        {"all written", std::nullopt, false, {9}, {}},
        {"device 2 silent", 2, false, {2, 9}, {}},
        {"device 1's writes refused, device 2 silent", 2, true, {2, 9}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTrovana3Doc doc;
        ASSERT_TRUE(doc.CreateAllTables());
        {
            auto m = doc.LockModel();
            m.glob().minDevice = 1;
            m.glob().maxDevice = 2;
            CTabPrj& tab = *m.Table(5, 0, 0);
            tab.SetTableLength(4, kClassPlain);
            tab.mode = kModeUsed | kModeAutosync;
            tab.pcCrc = 0x1234;
        }
        SharedState shared;
        CollectingConsole console;
        CommSession session(&console);
        ScriptedLink link(session);
        link.silent = c.silent;
        link.acceptAll = !c.refused;
        link.writeReply = Reply{1, 0x14, {0, 1}};
        std::optional<SyncProgress> end;
        SyncRunContext ctx{doc, shared, session, &console, link, [&](const SyncProgress& p) {
                               if (p.finished) end = p;
                           }};
        RunSynchronisation(ctx, {1, 2, 9});
        ASSERT_TRUE(end.has_value());
        EXPECT_FALSE(end->stopped);
        EXPECT_EQ(end->notReached, c.notReached);
        EXPECT_EQ(end->notInStep, c.notInStep);
    }
}

}  // namespace
}  // namespace trovana
