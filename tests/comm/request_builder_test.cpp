// The step machine of the communication thread, one call at a time, without a transport.
#include "comm/request_builder.h"

#include <gtest/gtest.h>

#include <map>

#include "test_support.h"

namespace trovana {
namespace {

class RequestBuilderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testing::LoadGermanTexts());
        ASSERT_TRUE(doc.CreateAllTables());
        auto m = doc.LockModel();
        m.glob().maxDevice = 3;
        m.glob().maxVehicleType = 0;
    }
    bool Build() {
        BuilderContext ctx{doc, shared, session, &console, &ui, {}};
        return BuildNextRequest(ctx);
    }
    // Pretends that the current device answered every checksum list: the block and the four
    // vehicle-type lists are current.
    void ListsCurrent(unsigned device) {
        PollRecord& p = session.state.poll[device];
        p.blockReceived = 1;
        for (unsigned t = 29; t <= 32; ++t)
            p.SetVehicleTypeListCurrent(t, true);
    }
    // A copy of table n as it stands now.
    CTabPrj TableNow(unsigned n) {
        auto m = doc.LockModel();
        return *m.Table(n);
    }
    // Runs the builder until a request is built (bounded), returns its function code or -1.
    int NextRequest(int limit = 2000) {
        for (int i = 0; i < limit; ++i) {
            if (Build()) return session.telegram.function;
        }
        return -1;
    }

    struct RecordingPort : UiPort {
        std::vector<UiMessage> posted;
        void Post(UiMessage m) override { posted.push_back(std::move(m)); }
    };

    CTrovana3Doc doc;
    SharedState shared;
    CollectingConsole console;
    RecordingPort ui;
    // Declared after console, whose address it takes, so it is built later and destroyed earlier.
    CommSession session{&console};
};

TEST_F(RequestBuilderTest, RoundRobinOverTheDevicesWhenNoneIsSelected) {
    std::vector<int> visits;
    // The bound makes a builder that never reaches a fourth visit fail the comparison below
    // instead of hanging the test.
    for (int i = 0; i < 4000 && visits.size() < 4; ++i) {
        // A visit shows as a change away from ChooseDevice, so the step has to be read before the
        // call and currentDevice after it.
        const CommStep before = session.step;
        Build();
        if (before == CommStep::ChooseDevice && session.step != CommStep::ChooseDevice) {
            visits.push_back(session.currentDevice);
        }
    }
    // maxDevice is 3, so the fourth visit wraps round to device 1.
    EXPECT_EQ(visits, (std::vector<int>{1, 2, 3, 1}));
}

TEST_F(RequestBuilderTest, AChecksumBlockThatNeverArrivesEndsTheVisitAfterFiftySteps) {
    shared.selectedDevice = 2;
    int selects = 0;
    for (int i = 0; i < 5000; ++i) {
        // RequestData() is read only when Build() returned true and the function matches;
        // otherwise the telegram could still be the one from an earlier call.
        if (Build() && session.telegram.function == 0x0E &&
            session.telegram.RequestData()[0] == 0) {
            ++selects;
        }
        // The session may begin in ChooseDevice, so the first pass does not count as the end of
        // the visit.
        if (session.step == CommStep::ChooseDevice && i > 0) break;
    }
    // Nothing sets blockReceived here, so the same request is repeated until the builder's own
    // limit ends the visit.
    EXPECT_EQ(selects, 50);
    EXPECT_EQ(session.telegram.address, 2);
}

TEST_F(RequestBuilderTest, NineOfTenPassesServeTheVehicleViewAndTheTenthPolls) {
    shared.selectedDevice = 1;
    session.state.views.Switch(ViewKind::VehicleByNumber, true, 42);
    ListsCurrent(1);
    std::map<CommStep, int> firstStep;  // step after each device choice
    for (int cycle = 0; cycle < 100; ++cycle) {
        // Forcing the step back makes each cycle exactly one device choice, so 100 cycles must
        // split into 90 and 10.
        session.step = CommStep::ChooseDevice;
        Build();
        ++firstStep[session.step];
        // Marks the lists again, so that a polling pass does not leave outdated lists behind that
        // would change the next choice.
        ListsCurrent(1);
    }
    EXPECT_EQ(firstStep[CommStep::Vehicle], 90);
    EXPECT_EQ(firstStep[CommStep::ReadBlock], 10);  // every visit asks for the checksum block anew
}

TEST_F(RequestBuilderTest, VehicleStateRequestsByNumberAndByIndex) {
    shared.selectedDevice = 1;
    session.step = CommStep::Vehicle;
    // The number follows 0x83 0x00 low byte first: 0x0102 becomes 0x02, 0x01.
    session.state.views.Switch(ViewKind::VehicleByNumber, true, 0x0102);
    ASSERT_TRUE(Build());
    EXPECT_EQ(std::vector<uint8_t>(session.telegram.RequestData().begin(),
                                   session.telegram.RequestData().end()),
              (std::vector<uint8_t>{0x83, 0x00, 0x02, 0x01}));
    session.step = CommStep::Vehicle;
    session.state.views.Switch(ViewKind::VehicleByIndex, true, 5);
    ASSERT_TRUE(Build());
    // A request by index has two data bytes instead of four: the sub-command and the index itself.
    EXPECT_EQ(session.telegram.RequestData().size(), 2u);
    EXPECT_EQ(session.state.subCommand, 0x83);
    EXPECT_EQ(session.state.subParameter, 5);
}

TEST_F(RequestBuilderTest, EachOnlineViewIsAskedForInItsStepAndTheOthersPassOn) {
    using Bytes = std::vector<uint8_t>;
    struct Case {
        const char* what;
        std::vector<std::pair<ViewKind, int64_t>> on;
        // Each entry stands for one Build() call, so steps with nothing to ask must be passed
        // within that call. With the IKB view alone, one call starting at Vehicle returns 0x82 7
        // and leaves the step at Log.
        std::vector<std::pair<Bytes, CommStep>> requests;  // the bytes, the step after each
    };
    // The first case also covers number widths: vehicle 0x0203 is sent as 0x03, 0x02, while IKB
    // 0x105 is cut to its low byte 0x05. In the last case vehicle index 0 yields no request, so
    // the first call already asks for the module.
    const Case cases[] = {
        {"all three",
         {{ViewKind::VehicleByNumber, 0x0203}, {ViewKind::Module, 4}, {ViewKind::Ikb, 0x105}},
         {{{0x83, 0x00, 0x03, 0x02}, CommStep::Module},
          {{0x81, 4}, CommStep::Ikb},
          {{0x82, 0x05}, CommStep::Log}}},
        {"IKB alone", {{ViewKind::Ikb, 7}}, {{{0x82, 7}, CommStep::Log}}},
        {"a vehicle view without a vehicle",
         {{ViewKind::VehicleByIndex, 0}, {ViewKind::Module, 1}},
         {{{0x81, 1}, CommStep::Ikb}}},
    };
    shared.selectedDevice = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Views of the previous case would otherwise stay on and add requests.
        session.state.views.SwitchAllOff();
        for (const auto& [kind, number] : c.on)
            session.state.views.Switch(kind, true, number);
        session.step = CommStep::Vehicle;
        for (const auto& [bytes, after] : c.requests) {
            ASSERT_TRUE(Build());
            const auto sent = session.telegram.RequestData();
            EXPECT_EQ(Bytes(sent.begin(), sent.end()), bytes);
            EXPECT_EQ(session.step, after);
        }
        // Nothing else waits: the visit ends without a request.
        EXPECT_FALSE(Build());
        EXPECT_EQ(session.step, CommStep::ChooseDevice);
    }
}

TEST_F(RequestBuilderTest, VehicleCommandIsSentHighByteFirstAndCleared) {
    shared.selectedDevice = 3;
    // Two different bytes make the order visible: 0x0102 goes out as 0x01, 0x02, the reverse of
    // the vehicle number in a state request.
    shared.logoutHard = 0x0102;
    session.step = CommStep::ChooseDevice;
    Build();  // the device choice finds the command waiting
    EXPECT_EQ(session.step, CommStep::Commands);
    ASSERT_TRUE(Build());
    EXPECT_EQ(session.telegram.function, 0x4E);
    EXPECT_EQ(session.telegram.RequestData()[0], 0x01);
    EXPECT_EQ(session.telegram.RequestData()[1], 0x02);
    // Cleared when the request is built, without waiting for a reply, so the next visit does not
    // send it again.
    EXPECT_EQ(shared.logoutHard.load(), 0);
    EXPECT_EQ(session.step, CommStep::CommandSent);
}

class JobsTest : public RequestBuilderTest {
  protected:
    // Places the step machine at the job pass just before table n.
    void AtJob(unsigned n, unsigned device) {
        session.currentDevice = static_cast<uint8_t>(device);
        session.step = CommStep::Jobs;
        // The cursor names the table before the one to examine: for table 80 it is 79. n must be
        // at least 1, since 0 would wrap to 65535.
        session.cursor = static_cast<uint16_t>(n - 1);
    }
    std::vector<std::string> Lines() { return console.Texts(); }
};

TEST_F(JobsTest, AGlobalUploadWithoutASelectedDeviceIsDropped) {
    {
        auto locked = doc.LockModel();
        locked.Table(80)->mode = kModeUsed | kModeAutosync | kModeUpload;
    }
    AtJob(80, 1);
    EXPECT_FALSE(Build());
    EXPECT_EQ(TableNow(80).mode & kModeUpload, 0);
    EXPECT_EQ(Lines().back(), "No Default Vok, Upload Table (80) canceled");
}

TEST_F(JobsTest, AGlobalDownloadWithoutASelectedDeviceIsBroadcastOnce) {
    {
        auto m = doc.LockModel();
        CTabPrj& t = *m.Table(80);
        t.SetTableLength(4, kClassPlain);
        m.glob().tables[5].byteCount = 4;
        t.mode = kModeUsed | kModeAutosync | kModeDownload;
    }
    AtJob(80, 1);
    ASSERT_TRUE(Build());
    EXPECT_EQ(session.telegram.address, 0);
    EXPECT_EQ(session.telegram.function, 0x0F + 5);
    const CTabPrj t = TableNow(80);
    EXPECT_EQ(t.mode & kModeDownload, 0);
    EXPECT_EQ(t.retryCounter, 0);  // no budget used
    EXPECT_EQ(Lines().front(), "Download Tabelle (80) started (Broadcast used)");
    EXPECT_EQ(Lines().back(), "Send Table: Slave:0 Index:0x14 SndLen:4");
    EXPECT_EQ(session.step, CommStep::ChooseDevice);
    EXPECT_TRUE(session.reportRequest);
}

TEST_F(JobsTest, FiveFailedUploadsAndThreeFailedDownloadsBlockTheTable) {
    struct Case {
        uint8_t mark;
        uint8_t budget;
        const char* failure;
    };
    for (const Case c : {Case{kModeUpload, 5, "Upload Tabelle (97) gescheitert"},
                         Case{kModeDownload, 3, "Download Tabelle (97) gescheitert"}}) {
        {
            auto m = doc.LockModel();
            CTabPrj& t = *m.Table(21, 2, 0);  // catalogue 97
            t.SetTableLength(0, kClassLayout);
            t.mode = kModeUsed | kModeAutosync | c.mark;
            t.retryCounter = c.budget;
        }
        console.Clear();
        int sent = 0;
        for (int i = 0; i < 10; ++i) {
            AtJob(97, 2);
            if (Build()) ++sent;
            // No reply clears the mark.
            {
                auto locked = doc.LockModel();
                locked.Table(97)->mode |= c.mark;
            }
        }
        EXPECT_EQ(sent, c.budget);
        EXPECT_TRUE(TableNow(97).mode & kModeBlocked);
        const auto lines = Lines();
        ASSERT_GE(lines.size(), 2u);
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.failure), lines.end());
        EXPECT_NE(std::find(lines.begin(), lines.end(), "Tabelle blockiert"), lines.end());
    }
}

TEST_F(JobsTest, AnUploadReadsTheTableAndKeepsItsCatalogueNumber) {
    shared.selectedDevice = 2;
    {
        auto m = doc.LockModel();
        CTabPrj& t = *m.Table(0, 2, 0);
        t.mode = kModeUsed | kModeAutosync | kModeUpload;
        t.retryCounter = 5;
    }
    // Table 0 of device 2 has catalogue number 2, which is also the value expected in subCommand
    // below.
    AtJob(2, 2);
    ASSERT_TRUE(Build());
    EXPECT_EQ(session.telegram.function, 0x80);
    EXPECT_EQ(session.telegram.address, 2);
    EXPECT_EQ(session.state.subCommand, 2);
    // Building the request already costs one attempt: 5 becomes 4.
    EXPECT_EQ(TableNow(CatalogueNumber(0, 2, 0)).retryCounter, 4);
    EXPECT_EQ(session.step, CommStep::Jobs);  // the next call goes on with the next table
}

TEST_F(JobsTest, AVehicleTypeUploadFirstSwitchesTheDevicesType) {
    shared.selectedDevice = 1;
    const unsigned n = CatalogueNumber(30, 0, 3);
    {
        auto m = doc.LockModel();
        m.glob().maxVehicleType = 4;
        CTabPrj& t = *m.Table(n);
        t.mode = kModeUsed | kModeAutosync | kModeUpload;
        t.retryCounter = 5;
    }
    AtJob(n, 1);
    EXPECT_FALSE(Build());
    EXPECT_EQ(session.state.poll[1].requestedVehicleType, 3);
    EXPECT_EQ(Lines().back(), "Switch Slave 1: FzTyp from 0 to 3");
    EXPECT_EQ(session.step, CommStep::Idle);
    session.state.poll[1].deviceVehicleType = 3;
    AtJob(n, 1);
    ASSERT_TRUE(Build());
    EXPECT_EQ(session.telegram.function, 0x8F + 30);
}

TEST_F(JobsTest, TheReportIsPrintedOnlyForTheSelectedDevice) {
    session.reportRequest = true;
    // Starting this late in the catalogue lets a single call get as far as the report.
    AtJob(899, 4);
    Build();
    EXPECT_TRUE(Lines().empty());
    shared.selectedDevice = 4;
    AtJob(899, 4);
    Build();
    ASSERT_EQ(console.Lines().size(), 2u);
    EXPECT_EQ(console.Lines()[0], (ConsoleLine{"Vok 4: Synctest: ", 0, false}));
    EXPECT_EQ(console.Lines()[1].text, "Tabellen stimmen überein !");
    EXPECT_FALSE(session.reportRequest);
}

// The report's refreshes are about the device reported, whichever device the shell has
// selected (a parallel run reports every device with its own selection).
TEST_F(JobsTest, TheReportsRefreshesNameTheirDevice) {
    shared.selectedDevice = 3;
    shared.uploadRelease = true;
    session.reportRequest = true;
    session.state.paramTableReceived = true;
    session.state.tableWritten = true;
    AtJob(899, 3);
    Build();
    std::vector<Refresh> refreshes;
    for (const UiMessage& m : ui.posted) {
        if (const auto r = RefreshFromMessage(m)) refreshes.push_back(*r);
    }
    ASSERT_EQ(refreshes.size(), 3u);
    for (const Refresh& r : refreshes) {
        EXPECT_EQ(r.device, 3u);
        EXPECT_TRUE(r.views);
        EXPECT_FALSE(r.deviceChecksums);
    }
    EXPECT_TRUE(refreshes[0].rebuildLayout);
    EXPECT_FALSE(refreshes[1].rebuildLayout);
    EXPECT_TRUE(refreshes[2].rebuildLayout);
}

// The report rebuilds the layout view under the upload release; only when layout data arrived
// (the parameter table or a layout block) does its message say so.
TEST_F(JobsTest, TheReportTellsWhetherLayoutDataArrived) {
    struct Case {
        bool param, layout;
        std::vector<int64_t> refreshes;
    };
    const Case cases[] = {
        {false, false, {kRefreshRebuildLayout}},
        {false, true, {kRefreshRebuildLayout | kRefreshLayoutArrived}},
        {true,
         false,
         {kRefreshRebuildLayout | kRefreshLayoutArrived,
          kRefreshRebuildLayout | kRefreshLayoutArrived}},
    };
    shared.selectedDevice = 4;
    shared.uploadRelease = true;
    for (const Case& c : cases) {
        ui.posted.clear();
        session.reportRequest = true;
        session.state.paramTableReceived = c.param;
        session.state.layoutTableReceived = c.layout;
        AtJob(899, 4);
        Build();
        std::vector<int64_t> refreshes;
        for (const UiMessage& m : ui.posted)
            if (m.id == Msg::Refresh) refreshes.push_back(m.first);
        EXPECT_EQ(refreshes, c.refreshes) << c.param << c.layout;
        EXPECT_FALSE(session.state.layoutTableReceived);
    }
}

TEST_F(JobsTest, LogParameterCountdownFailsOnTheThirdVisit) {
    shared.selectedDevice = 1;
    session.currentDevice = 1;
    shared.logParamWriteCountdown = 4;
    int built = 0;
    for (int visit = 0; visit < 3; ++visit) {
        // Each Build() moves the step on, so it is set back to make every round a visit to the log
        // step.
        session.step = CommStep::Log;
        if (Build() && session.telegram.RequestData()[0] == 0x85) ++built;
    }
    // Starting from 4, two visits send 0x85; the third sends none, sets the countdown to 0 and
    // prints the failure.
    EXPECT_EQ(built, 2);
    EXPECT_EQ(shared.logParamWriteCountdown.load(), 0);
    EXPECT_EQ(Lines().back(), "Slave:1 antwortet nicht auf die Log-Parameter");
}

}  // namespace
}  // namespace trovana
