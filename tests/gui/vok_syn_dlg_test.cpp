// The synchronisation dialog: its two lists, the choice kept in the main file, and the run
// started and stopped through the operator session.
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <fstream>
#include <sstream>

#include "app/app_settings.h"
#include "app/command_ids.h"
#include "app/main_frame.h"
#include "app/trovana_app.h"
#include "comm/operator_session.h"
#include "comm/sync_run.h"
#include "dialogs/vok_syn_dlg.h"
#include "gui_test_support.h"
#include "guikit/model_events.h"
#include "model/document.h"

using namespace trovana;
using namespace trovana::testing;

namespace {

// Neither line is a SYNUP line, so comparisons of the whole file also prove that the dialog leaves
// foreign lines, with their CRLF ends, as they were.
const std::string kHead = "1 line one\r\n2 line two\r\n";

// Binary mode keeps "\r\n" as two bytes on every platform, so the comparisons are exact to the
// byte. A file that cannot be opened reads as an empty string.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces the whole content. The temporary stream closes at the end of the statement, so a dialog
// built on the next line reads the finished file.
void WriteAll(const std::filesystem::path& p, const std::string& content) {
    std::ofstream(p, std::ios::binary) << content;
}

// Keeps the order given: the lists are compared with their order, not as sets.
QStringList Voks(std::initializer_list<int> devices) {
    QStringList texts;
    for (const int d : devices)
        texts << QStringLiteral("Vok %1").arg(d);
    return texts;
}

// What the dialog asked of the main window.
struct Recorder {
    std::vector<std::vector<uint8_t>> starts;
    int stops = 0;
    // The lambdas hold `this`, so the recorder has to stay in place and outlive the dialogs that
    // use its actions. The third action, the parallel run, is left null.
    SyncActions Actions() {
        return {[this](const std::vector<uint8_t>& d) { starts.push_back(d); }, [this] { ++stops; },
                nullptr};
    }
};

// Keeps every posted message whole, bytes included.
class MessageComm final : public CommHandle {
  public:
    std::vector<ThreadMessage> posted;
    bool Start(CTrovana3Doc&, UiPort&, const ConnectionRequest&) override { return true; }
    void Stop() override {}
    bool Running() const override { return true; }
    void Post(ThreadMessage message) override { posted.push_back(std::move(message)); }
};

// Members are built in this order and destroyed in reverse: the app comes last because it is
// handed the other three, and it is gone before they are.
struct Harness {
    ScriptedUi ui;
    FakeFiles files;
    FakeComm comm;
    std::unique_ptr<CTrovana3App> app;
    Harness() : app(StartScriptedApp(ui, files, &comm)) {}
    CMainFrame& Frame() { return *app->MainFrame(); }
};

}  // namespace

class VokSynDlgTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    // One path for the whole class, so a test writes the file it needs before it opens a dialog on
    // it and does not depend on what an earlier test left.
    std::filesystem::path MainFile() const {
        return std::filesystem::path(dir_.path().toStdString()) / "VokCfg.inf";
    }

  private Q_SLOTS:
    void initTestCase() {
        QVERIFY(LoadGerman());
        QVERIFY(dir_.isValid());
    }

    void opensWithThePersistedChoice() {
        WriteAll(MainFile(), kHead + "SYNUP VOK[3]\r\nSYNUP VOK[7]\r\nSYNUP VOK[80]\r\n");
        Recorder r;
        CVokSyn d(1, 8, MainFile(), r.Actions());
        QCOMPARE(d.windowTitle(), QStringLiteral("Vok-Synchronisation"));
        QCOMPARE(d.ChosenTexts(), Voks({3, 7, 80}));  // 80 is outside and kept
        QCOMPARE(d.AvailableTexts(), Voks({1, 2, 4, 5, 6, 8}));
        // Without a readable main file nothing is restored.
        CVokSyn none(2, 4, MainFile().parent_path() / "missing.inf", r.Actions());
        QCOMPARE(none.ChosenTexts(), QStringList());
        QCOMPARE(none.AvailableTexts(), Voks({2, 3, 4}));
        QVERIFY(r.starts.empty());
    }

    void itemsMoveBetweenTheLists() {
        WriteAll(MainFile(), kHead);
        Recorder r;
        CVokSyn d(1, 4, MainFile(), r.Actions());
        // Remember takes a row counted from 0, and the next move uses it up. Add reads the row in
        // the available list, Remove in the chosen one.
        d.Remember(2);
        d.Add();  // Vok 3
        d.Add();  // the item was forgotten
        QCOMPARE(d.ChosenTexts(), Voks({3}));
        QCOMPARE(d.AvailableTexts(), Voks({1, 2, 4}));
        d.Remember(0);
        d.Remove();  // Vok 3 back, at the end
        QCOMPARE(d.ChosenTexts(), QStringList());
        QCOMPARE(d.AvailableTexts(), Voks({1, 2, 4, 3}));
        d.Remember(7);
        d.Add();  // no such item
        QCOMPARE(d.AvailableTexts().size(), 4);
        d.AddAll();
        QCOMPARE(d.ChosenTexts(), Voks({1, 2, 4, 3}));
        QCOMPARE(d.AvailableTexts(), QStringList());
        d.RemoveAll();
        QCOMPARE(d.ChosenTexts(), QStringList());
        QCOMPARE(d.AvailableTexts(), Voks({1, 2, 4, 3}));
        // A text already chosen is not chosen twice.
        WriteAll(MainFile(), kHead + "SYNUP VOK[2]\r\n");
        CVokSyn twice(1, 3, MainFile(), r.Actions());
        // The lists start as 1, 3 and 2. RemoveAll appends 2 behind 1 and 3, and AddAll keeps that
        // order, hence 1, 3, 2 with a single 2.
        twice.RemoveAll();
        twice.AddAll();
        QCOMPARE(twice.ChosenTexts(), Voks({1, 3, 2}));
    }

    void okStartsTheRunAndPersistsTheChoice() {
        WriteAll(MainFile(), kHead + "SYNUP VOK[1]\r\nSYNUP VOK[2]\r\nSYNUP VOK[3]\r\n");
        Recorder r;
        CVokSyn d(1, 6, MainFile(), r.Actions());
        // Row 0 of the chosen 1, 2, 3 is Vok 1, which goes to the end of the available list: 4, 5,
        // 6, 1. Row 2 there is Vok 6, so the choice becomes 2, 3, 6.
        d.Remember(0);
        d.Remove();  // Vok 1
        d.Remember(2);
        d.Add();  // Vok 6
        d.accept();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(r.starts, (std::vector<std::vector<uint8_t>>{{2, 3, 6}}));
        QCOMPARE(ReadAll(MainFile()), kHead + "SYNUP VOK[2]\r\nSYNUP VOK[3]\r\nSYNUP VOK[6]\r\n");
        // An empty choice asks for the run (the main window posts nothing) and clears the lines.
        CVokSyn empty(1, 6, MainFile(), r.Actions());
        empty.RemoveAll();
        empty.accept();
        QCOMPARE(r.starts.back(), std::vector<uint8_t>{});
        QCOMPARE(ReadAll(MainFile()), kHead);
    }

    void synchroniseKeepsTheDialogOpenAndCancelDoesNothing() {
        WriteAll(MainFile(), kHead + "SYNUP VOK[4]\r\n");
        Recorder r;
        {
            CVokSyn d(1, 5, MainFile(), r.Actions());
            d.Remember(0);
            d.Add();  // Vok 1
            d.Synchronise();
            // The run takes the devices in the order of choosing, 4 from the file and then 1, not
            // sorted by number.
            QCOMPARE(r.starts, (std::vector<std::vector<uint8_t>>{{4, 1}}));
            QCOMPARE(d.ChosenTexts(), QStringList());
            // Synchronise refills the available list in numerical order. Moving the items back one
            // by one would have given 2, 3, 5, 4, 1.
            QCOMPARE(d.AvailableTexts(), Voks({1, 2, 3, 4, 5}));
            d.Stop();
            QCOMPARE(r.stops, 1);
        }
        // Read after the dialog is gone: the file keeps the choice that was started, though the
        // chosen list was already empty when the dialog was destroyed.
        QCOMPARE(ReadAll(MainFile()), kHead + "SYNUP VOK[4]\r\nSYNUP VOK[1]\r\n");
        CVokSyn cancelled(1, 5, MainFile(), r.Actions());
        // The emptied list must reach neither the file nor the recorder: the one start counted
        // below is still that of the first dialog.
        cancelled.RemoveAll();
        cancelled.reject();
        QCOMPARE(r.starts.size(), size_t(1));
        QCOMPARE(ReadAll(MainFile()), kHead + "SYNUP VOK[4]\r\nSYNUP VOK[1]\r\n");
    }

    void theSessionClearsTheReleasesAndPostsTheRun() {
        CTrovana3Doc doc;
        // The handles outlive the session, which stops its connection when it ends.
        FakeComm fake;
        MessageComm whole;
        OperatorSession session(doc, nullptr);
        fake.running = true;
        session.UseComm(&fake);
        SyncActions actions = SessionSyncActions(session);
        session.ThreadShared().uploadRelease = true;
        actions.start({});
        QVERIFY(!session.Shared().uploadRelease);
        QVERIFY(fake.calls.empty());  // no devices, no run
        session.ThreadShared().downloadRelease = true;
        actions.start({5, 2});
        actions.stop();
        QVERIFY(!session.Shared().downloadRelease);
        QCOMPARE(fake.calls, (std::vector<std::string>{"Post 1151 0 0", "Post 1152 0 0"}));
        // The device list travels with the message.
        session.UseComm(&whole);
        actions.start({5, 2});
        QCOMPARE(whole.posted.size(), size_t(1));
        QCOMPARE(whole.posted[0].id, Msg::SyncRun);
        QCOMPARE(whole.posted[0].bytes, (std::vector<uint8_t>{5, 2}));
        QCOMPARE(whole.posted[0].first, int64_t(0));
        // "Alle gleichzeitig" ticked, the same devices go out as one parallel run.
        WriteAll(MainFile(), kHead + "SYNUP VOK[5]\r\nSYNUP VOK[2]\r\n");
        CVokSyn d(1, 6, MainFile(), actions);
        QVERIFY(d.ParallelSwitch() != nullptr);
        QVERIFY(!d.ParallelSwitch()->isChecked());
        d.ParallelSwitch()->setChecked(true);
        d.Synchronise();
        QCOMPARE(whole.posted.size(), size_t(2));
        QCOMPARE(whole.posted[1].id, Msg::SyncRun);
        QCOMPARE(whole.posted[1].first, kSyncRunParallel);
        QCOMPARE(whole.posted[1].bytes, (std::vector<uint8_t>{5, 2}));
        // Actions without a parallel run offer no switch.
        CVokSyn plain(1, 6, MainFile(), SyncActions{actions.start, actions.stop, nullptr});
        QVERIFY(plain.ParallelSwitch() == nullptr);
    }

    // What the run tells arrives through the events: the label and the bar say how far it is,
    // for the accessibility bus too; Stop posts the stop through the session.
    void theRunsProgressIsShownAndStopPostsTheStop() {
        WriteAll(MainFile(), kHead);
        CTrovana3Doc doc;
        MessageComm comm;
        OperatorSession session(doc, nullptr);
        session.UseComm(&comm);
        ModelEvents events;
        CVokSyn d(1, 6, MainFile(), SessionSyncActions(session));
        d.Follow(events);
        QVERIFY(d.ProgressLabel()->isHidden());
        const auto at = [](unsigned device, size_t index, int table, size_t done, size_t todo) {
            SyncProgress p;
            p.device = device;
            p.deviceIndex = index;
            p.deviceCount = 2;
            p.table = table;
            p.tablesDone = done;
            p.tablesToDo = todo;
            return p;
        };
        SyncProgress stopped = at(5, 2, 21, 1, 3);
        stopped.finished = stopped.stopped = true;
        SyncProgress complete = at(5, 2, 21, 3, 3);
        complete.finished = true;
        SyncProgress unreached = complete;
        unreached.notReached = {3};
        SyncProgress left = unreached;
        left.notInStep = {5};
        const struct {
            SyncProgress progress;
            const char* text;
            int value;  // of 200
        } steps[] = {
            {at(3, 1, -1, 0, 4), "Vok 3 (1 von 2): 4 Tabellen zu senden", 0},
            {at(3, 1, 21, 1, 4), "Vok 3 (1 von 2): Tabelle 21 gesendet (1 von 4)", 25},
            {at(3, 1, 29, 4, 4), "Vok 3 (1 von 2): Tabelle 29 gesendet (4 von 4)", 100},
            {at(5, 2, -1, 0, 0), "Vok 5 (2 von 2): 0 Tabellen zu senden", 100},
            {stopped, "Synchronisation angehalten", 133},
            {complete, "Synchronisation beendet", 200},
            {unreached, "Synchronisation beendet: Vok 3 nicht erreicht", 100},
            {left, "Synchronisation beendet: Vok 3 nicht erreicht; Vok 5 nicht abgeglichen", 0},
        };
        for (const auto& step : steps) {
            events.Progress(step.progress);
            QTRY_COMPARE(d.ProgressLabel()->text(), QString(step.text));
            QVERIFY(!d.ProgressLabel()->isHidden());
            QCOMPARE(d.ProgressLabel()->accessibleDescription(), QString(step.text));
            QCOMPARE(d.ProgressBar()->maximum(), 200);
            QCOMPARE(d.ProgressBar()->value(), step.value);
        }
        QTest::mouseClick(d.StopButton(), Qt::LeftButton);
        QCOMPARE(comm.posted.size(), size_t(1));
        QCOMPARE(comm.posted[0].id, Msg::SyncStop);
    }

    void theMenuCommandRunsTheDialogOverTheProject() {
        WriteAll(MainFile(), kHead + "SYNUP VOK[2]\r\n");
        Harness h;
        h.files.commType = kCommUdp;
        QVERIFY(h.Frame().Project().OpenProjectFile(MainFile()));
        QVERIFY(h.comm.running);
        h.Frame().Session().ThreadShared().autosyncRelease = true;
        QStringList seen;
        QTimer::singleShot(0, [&seen] {
            auto* d = qobject_cast<CVokSyn*>(QApplication::activeModalWidget());
            if (d == nullptr) return;
            seen = d->AvailableTexts();
            d->AddAll();
            d->accept();
        });
        h.comm.calls.clear();
        h.Frame().OnCommand(kCmdSync);
        QCOMPARE(seen, Voks({1, 3}));  // the project's devices 1 to 3
        QCOMPARE(h.comm.calls, std::vector<std::string>{"Post 1151 0 0"});
        QVERIFY(!h.Frame().Session().Shared().autosyncRelease);
        QCOMPARE(ReadAll(MainFile()), kHead + "SYNUP VOK[2]\r\nSYNUP VOK[1]\r\nSYNUP VOK[3]\r\n");
    }
};

QTEST_MAIN(VokSynDlgTest)
#include "vok_syn_dlg_test.moc"
