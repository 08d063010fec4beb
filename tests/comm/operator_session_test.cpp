// The operator session's part of the thread's news and its operations, over a recording thread
// handle: the status told once per change, the device log ending with its connection, and the
// messages and values each operation leaves for the thread.
#include "comm/operator_session.h"

#include <gtest/gtest.h>

#include "comm/sync_run.h"
#include "model/console.h"
#include "model/document.h"
#include "test_support.h"

namespace trovana {
namespace {

struct RecordingComm final : CommHandle {
    std::vector<ThreadMessage> posts;
    int starts = 0;
    bool running = false;
    bool Start(CTrovana3Doc&, UiPort&, const ConnectionRequest&) override {
        ++starts;
        running = true;
        return true;
    }
    void Stop() override { running = false; }
    bool Running() const override { return running; }
    void Post(ThreadMessage message) override { posts.push_back(std::move(message)); }
};

struct NoPort final : UiPort {
    void Post(UiMessage) override {}
};

class OperatorSessionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testing::LoadGermanTexts());
        doc.SetConsole(&console);
        session.UseComm(&comm);
        session.SetUiPort(&port);
        session.SetStatusObserver([this](ConnectionStatus s) { told.push_back(s); });
        session.SetMessageSink([this](const UiMessage& m) { handedOn.push_back(m.id); });
        ASSERT_TRUE(session.StartConnection());
        comm.posts.clear();
        console.Clear();
    }
    // What the thread does: the shared value, then its message.
    void ThreadTells(ConnectionStatus status) {
        session.ThreadShared().connection = status;
        session.OnThreadMessage({Msg::StatusChanged, static_cast<int64_t>(status), 0, {}});
    }

    CTrovana3Doc doc;
    CollectingConsole console;
    RecordingComm comm;
    NoPort port;
    OperatorSession session{doc, nullptr};
    std::vector<ConnectionStatus> told;
    std::vector<Msg> handedOn;
};

TEST_F(OperatorSessionTest, TellsEachStatusChangeOnceAndHandsEveryMessageOn) {
    session.OfflineAtStart();
    ThreadTells(ConnectionStatus::Online);
    ThreadTells(ConnectionStatus::Online);
    // The port's opening taken late leaves ONLINE as it is.
    session.OnThreadMessage({Msg::PortOpen, 0, 0, {}});
    ThreadTells(ConnectionStatus::Offline);
    session.OnThreadMessage({Msg::ConnectionDown, 0, 0, {}});
    EXPECT_EQ(told, (std::vector<ConnectionStatus>{
                        ConnectionStatus::Offline, ConnectionStatus::Online,
                        ConnectionStatus::Offline, ConnectionStatus::NotConnected}));
    EXPECT_EQ(session.Status(), ConnectionStatus::NotConnected);
    EXPECT_EQ(handedOn, (std::vector<Msg>{Msg::StatusChanged, Msg::StatusChanged, Msg::PortOpen,
                                          Msg::StatusChanged, Msg::ConnectionDown}));
}

TEST_F(OperatorSessionTest, TheDeviceLogEndsWithItsConnection) {
    struct Ending {
        const char* name;
        std::function<void(OperatorSession&)> end;
    };
    const Ending endings[] = {
        {"the thread ended",
         [](OperatorSession& s) {
             s.OnThreadMessage({Msg::ConnectionDown, 0, 0, {}});
         }},
        {"switched off", [](OperatorSession& s) { s.StopConnection(); }},
        {"started again", [](OperatorSession& s) { (void)s.StartConnection(); }},
        {"a device selected", [](OperatorSession& s) { s.SelectDevice(1); }},
    };
    for (const Ending& e : endings) {
        SCOPED_TRACE(e.name);
        if (!comm.running) {
            ASSERT_TRUE(session.StartConnection());
        }
        session.StartDeviceLog(false, true);
        EXPECT_TRUE(session.DeviceLogOn());
        e.end(session);
        EXPECT_FALSE(session.DeviceLogOn());
    }
    // Without a connection nothing is recorded, so the log is not on.
    session.StopConnection();
    session.StartDeviceLog(true, false);
    EXPECT_FALSE(session.DeviceLogOn());
}

TEST_F(OperatorSessionTest, LogAndRunOperationsPostWhatTheThreadExpects) {
    session.StartDeviceLog(true, false);
    session.StopDeviceLog();
    session.ThreadShared().uploadRelease = true;
    session.StartSyncRun({2, 3}, true);
    EXPECT_FALSE(session.Shared().uploadRelease);
    session.ThreadShared().downloadRelease = true;
    session.StartSyncRun({}, false);  // nothing to run: only the releases go off
    EXPECT_FALSE(session.Shared().downloadRelease);
    session.StartSyncRun({4}, false);
    session.StopSyncRun();
    ASSERT_EQ(comm.posts.size(), 5u);
    const auto is = [](const ThreadMessage& m, Msg id, int64_t first, int64_t second) {
        return m.id == id && m.first == first && m.second == second;
    };
    EXPECT_TRUE(is(comm.posts[0], Msg::LogOn, 1, 0));
    EXPECT_TRUE(is(comm.posts[1], Msg::LogOff, 0, 0));
    EXPECT_TRUE(is(comm.posts[2], Msg::SyncRun, kSyncRunParallel, 0));
    EXPECT_EQ(comm.posts[2].bytes, (std::vector<uint8_t>{2, 3}));
    EXPECT_TRUE(is(comm.posts[3], Msg::SyncRun, 0, 0));
    EXPECT_EQ(comm.posts[3].bytes, (std::vector<uint8_t>{4}));
    EXPECT_TRUE(is(comm.posts[4], Msg::SyncStop, 0, 0));
    EXPECT_EQ(console.Texts(),
              (std::vector<std::string>{"Logging VokLog.log START", "Logging VokLog.log STOP"}));
}

TEST_F(OperatorSessionTest, ValuesForTheThreadAndTheQuietDeviceChoice) {
    using Kind = OperatorSession::VehicleCommand;
    session.SendVehicleCommand(Kind::LoginSoft, 11);
    session.SendVehicleCommand(Kind::LoginHard, 12);
    session.SendVehicleCommand(Kind::LogoutSoft, 13);
    session.SendVehicleCommand(Kind::LogoutHard, 14);
    const SharedState& s = session.Shared();
    EXPECT_EQ((std::vector<int>{s.loginSoft, s.loginHard, s.logoutSoft, s.logoutHard}),
              (std::vector<int>{11, 12, 13, 14}));
    session.SendLogParameters();
    EXPECT_EQ(s.logParamWriteCountdown.load(), kLogParamTries);
    EXPECT_EQ(s.logParamReadCountdown.load(), 0);
    session.ReadLogParameters();
    EXPECT_EQ(s.logParamReadCountdown.load(), kLogParamTries);

    session.ThreadShared().autosyncRelease = true;
    session.ChooseDeviceQuietly(3);
    EXPECT_EQ(session.SelectedDevice(), 3u);
    {
        auto m = doc.LockModel();
        EXPECT_EQ(m.location().selectedDevice, 3);
    }
    EXPECT_TRUE(s.autosyncRelease);
    EXPECT_TRUE(comm.posts.empty());
    EXPECT_TRUE(console.Texts().empty());
}

}  // namespace
}  // namespace trovana
