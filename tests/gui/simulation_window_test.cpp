// The vehicle simulation window: inserting, pausing, changing and removing simulated vehicles,
// the messages it gives the communication thread (in order, each with its bytes), each
// vehicle's state reaching its own view; the main window that opens it and does not close while
// it exists; and the whole road against trovana-sim.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>
#include <map>

#include "comm/serial_comm.h"
#include "comm/sim_list.h"
#include "comm/state_decode_vehicle.h"
#include "dialogs/carrier_display_dlg.h"
#include "dialogs/dialog_texts.h"
#include "dialogs/fz_sim_list_dlg.h"
#include "dialogs/fz_simu_dlg.h"
#include "guikit/model_events.h"
#include "loopback_plant.h"

using namespace trovana;
using namespace trovana::testing;
using namespace std::chrono_literals;

namespace {

constexpr int kBound = 20000;  // ms; every wait ends as soon as its condition holds

using Bytes = std::vector<uint8_t>;

// Kept apart from the view, so that a test can still read the count of destroyed views after the
// view is gone.
struct ViewLog {
    int shown = 0;
    int destroyed = 0;
    std::vector<SimulatedVehicleRecord> states;
};

// The log is held by reference and written to even in the destructor, so it must outlive the view.
class FakeView final : public SimulatedVehicleView {
  public:
    explicit FakeView(ViewLog& log) : log_(log) {}
    ~FakeView() override { ++log_.destroyed; }
    void ShowView() override { ++log_.shown; }
    void ShowState(const SimulatedVehicleRecord& r) override { log_.states.push_back(r); }

  private:
    ViewLog& log_;
};

// The values as text, the way a person types them: the two status bytes in hexadecimal, the others
// in decimal.
struct Values {
    QString vehicle, position, statusA, statusB, route;
};

// The window alone, with a recording thread queue and fake vehicle views.
struct Window {
    ScriptedUi asker;
    std::vector<ThreadMessage> posted;
    std::deque<Values> inserts;
    int dialogRuns = 0;
    unsigned positionBits = 18;
    bool heldByDeviceLog = false;
    // Keyed by vehicle number, not by entry id. A map leaves its elements in place when others are
    // added, so the references held by the views stay valid.
    std::map<uint16_t, ViewLog> views;
    ModelEvents events;
    // Declared last and so destroyed first: the dialog's callbacks use the members above, and its
    // views write to their logs while they are destroyed.
    std::unique_ptr<CFzSimListDlg> dlg;

    Window() {
        SimulationWindowParts parts;
        parts.ui = &asker;
        parts.runModal = [this](QDialog& d) {
            ++dialogRuns;
            if (inserts.empty()) return false;
            const Values v = inserts.front();
            inserts.pop_front();
            auto& insert = static_cast<CFzSimuDlg&>(d);
            insert.VehicleField()->setText(v.vehicle);
            insert.PositionField()->setText(v.position);
            insert.StatusAField()->setText(v.statusA);
            insert.StatusBField()->setText(v.statusB);
            insert.RouteTargetField()->setText(v.route);
            QTest::mouseClick(insert.InsertButton(), Qt::LeftButton);
            return insert.result() == QDialog::Accepted;
        };
        parts.post = [this](ThreadMessage m) { posted.push_back(std::move(m)); };
        parts.positionBits = [this] { return positionBits; };
        parts.makeView = [this](uint16_t vehicle) {
            return std::make_unique<FakeView>(views[vehicle]);
        };
        parts.events = &events;
        parts.heldByDeviceLog = [this] { return heldByDeviceLog; };
        dlg = std::make_unique<CFzSimListDlg>(std::move(parts));
        dlg->show();
    }
    void Insert(const Values& v) {
        inserts.push_back(v);
        QTest::mouseClick(dlg->InsertButton(), Qt::LeftButton);
    }
    void Insert(int vehicle) {
        Insert({QString::number(vehicle), QStringLiteral("0"), QStringLiteral("00"),
                QStringLiteral("00"), QStringLiteral("0")});
    }
    QStringList Shown() const {
        return {dlg->VehicleLabel()->text(),     dlg->PositionField()->text(),
                dlg->StatusAField()->text(),     dlg->StatusBField()->text(),
                dlg->RouteTargetField()->text(), dlg->ToggleButton()->text()};
    }
    void State(int64_t entry, uint8_t mark) {
        Bytes state(kVehicleStateBytes, mark);
        events.Dispatch({Msg::VehicleState, kSimulatedVehicleState, entry, state});
    }
};

Bytes RecordBytes(const ThreadMessage& m) {
    return m.bytes;
}

}  // namespace

class SimulationWindowTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // The tests compare German captions and messages. If the texts cannot be loaded, Qt Test runs
    // none of the test functions.
    void initTestCase() { QVERIFY(LoadGerman()); }

    // Follows one insert from the typed values to the list line, the fields and the message, then
    // adds a duplicate and a second vehicle.
    void insertShowsTheEntryAndSendsItsBytes() {
        Window w;
        QCOMPARE(w.dlg->VehicleLabel()->text(), QStringLiteral("Fz. Nr."));
        QCOMPARE(w.dlg->ToggleButton()->text(), QStringLiteral("Sim. Off"));
        w.Insert({"300", "175053", "5A", "0C", "1000"});
        QCOMPARE(w.dlg->EntryCount(), 1);
        QCOMPARE(w.dlg->LineText(0), QStringLiteral("Fz. 300"));
        QCOMPARE(w.dlg->CurrentRow(), 0);
        QCOMPARE(w.Shown(), (QStringList{"300", "175053", "5A", "0C", "1000", "Off"}));
        QCOMPARE(w.posted.size(), size_t(1));
        QCOMPARE(w.posted[0].id, Msg::SimAdd);
        QCOMPARE(w.posted[0].second, w.dlg->EntryId(0));
        // Vehicle 300 is 0x012C, low byte first. Position 175053 is 0x2ABCD: its top two bits
        // share the fourth byte with status B, 0C | 02 = 0E, and AB CD follow. The route target
        // 1000 is 03 E8, high byte first, unlike the vehicle number.
        QCOMPARE(RecordBytes(w.posted[0]),
                 (Bytes{0x2C, 0x01, 0x5A, 0x0E, 0xAB, 0xCD, 0x03, 0xE8, 0x00, 0x00}));
        QCOMPARE(w.views[300].shown, 0);  // its window opens only on "Fz. View"

        // The same vehicle number again is refused; another is appended and selected.
        w.Insert({"300", "1", "00", "00", "0"});
        // All the values of this second insert are in range, so the refusal is due to the vehicle
        // number alone. Neither a line nor a message may result from it.
        QCOMPARE(w.asker.AskedTexts().last(), QStringLiteral("Fz. schon in der Liste !"));
        QCOMPARE(w.dlg->EntryCount(), 1);
        QCOMPARE(w.posted.size(), size_t(1));
        w.Insert(7);
        QCOMPARE(w.dlg->LineText(1), QStringLiteral("Fz. 7"));
        QCOMPARE(w.dlg->CurrentRow(), 1);
        // The thread's messages name entries by id, so two entries must not share one.
        QVERIFY(w.dlg->EntryId(1) != w.dlg->EntryId(0));

        // Selecting a line shows its entry.
        w.dlg->SelectRow(0);
        QCOMPARE(w.Shown().first(), QStringLiteral("300"));
    }

    void theInsertDialogTypesUpperCaseAndRefusesValuesOutOfRange() {
        struct Case {
            unsigned positionBits;
            Values values;
            qint64 highest;  // of the refused field; 0: accepted
        };
        // Each refused row goes one past a limit: 999 for the vehicle, 9999 for the route target,
        // and 2^18 - 1 = 262143 or 2^22 - 1 = 4194303 for the position. The fifth row sits on all
        // the limits at once and is accepted.
        const Case cases[] = {
            {18, {"1000", "0", "00", "00", "0"}, 999},
            {18, {"1", "262144", "00", "00", "0"}, 262143},
            {18, {"1", "0", "00", "00", "10000"}, 9999},
            {22, {"1", "4194304", "00", "00", "0"}, 4194303},
            {18, {"999", "262143", "FF", "FF", "9999"}, 0},
            // A damaged count of position bits gives the widest range, not a wrong shift.
            {40, {"1", "2147483647", "00", "00", "0"}, 0},
        };
        // One asker serves all the cases and collects their messages, so each case compares the
        // count before and after its click.
        ScriptedUi asker;
        for (const Case& c : cases) {
            CFzSimuDlg d(asker, c.positionBits);
            QCOMPARE(d.VehicleField()->text(), QStringLiteral("1"));
            QCOMPARE(d.StatusAField()->text(), QStringLiteral("00"));
            // Qt shows a doubled ampersand in a button's text as a single one; a lone one would
            // mark a shortcut key.
            QCOMPARE(d.InsertButton()->text(), QStringLiteral("Insert && Start"));
            d.show();
            d.VehicleField()->setText(c.values.vehicle);
            d.PositionField()->setText(c.values.position);
            d.RouteTargetField()->setText(c.values.route);
            d.StatusAField()->setText(c.values.statusA);
            d.StatusBField()->setText(c.values.statusB);
            const int asked = static_cast<int>(asker.asked.size());
            QTest::mouseClick(d.InsertButton(), Qt::LeftButton);
            if (c.highest == 0) {
                QCOMPARE(d.result(), int(QDialog::Accepted));
                continue;
            }
            // A refused value leaves the dialog open for correction, with exactly one message that
            // names the range of the field.
            QVERIFY(d.isVisible());
            QCOMPARE(static_cast<int>(asker.asked.size()), asked + 1);
            QCOMPARE(asker.asked.back().text, RangeMessage(0, c.highest));
        }
        CFzSimuDlg d(asker, 18);
        d.show();
        d.StatusAField()->clear();
        QTest::keyClicks(d.StatusAField(), QStringLiteral("5ax"));  // at most two characters
        // The typed "a" becomes a capital and the "x" is not taken.
        QCOMPARE(d.StatusAField()->text(), QStringLiteral("5A"));
        d.StatusBField()->clear();
        QTest::keyClicks(d.StatusBField(), QStringLiteral("ff"));
        QTest::keyClicks(d.PositionField(), QStringLiteral("x"));  // digits only
        QCOMPARE(d.PositionField()->text(), QStringLiteral("0"));
        QTest::mouseClick(d.InsertButton(), Qt::LeftButton);
        // The status texts are read as hexadecimal: "5A" gives 0x5A, which is 90.
        QCOMPARE(d.Values().statusA, 0x5Au);
        QCOMPARE(d.Values().statusB, 0xFFu);
    }

    void anEleventhInsertIsRefusedWithoutTheDialog() {
        Window w;
        for (int v = 1; v <= 10; ++v)
            w.Insert(v);
        QCOMPARE(w.dlg->EntryCount(), 10);
        QCOMPARE(w.dialogRuns, 10);
        w.Insert(11);
        // The count of runs stays at ten, so the limit is checked before the dialog opens and not
        // after it was filled in.
        QCOMPARE(w.dialogRuns, 10);
        QCOMPARE(w.asker.AskedTexts().last(), QStringLiteral("Max simulierte Fahrzeuge : 10 !"));
        QCOMPARE(w.asker.asked.back().icon, MsgIcon::Exclamation);
        QCOMPARE(w.dlg->EntryCount(), 10);
        QCOMPARE(w.posted.size(), size_t(10));
    }

    // Takes one entry through pause, change while paused, resume and change while active. Its id
    // stays the same throughout, which lets the thread match each message to the vehicle.
    void pauseResumeAndUpdateSendWhatTheThreadMustKnow() {
        Window w;
        w.Insert({"300", "175053", "5A", "0C", "1000"});
        const int64_t id = w.dlg->EntryId(0);
        QTest::mouseClick(w.dlg->ToggleButton(), Qt::LeftButton);
        QCOMPARE(w.posted.back().id, Msg::SimRemove);
        QCOMPARE(w.posted.back().second, id);
        QVERIFY(!w.dlg->Active(0));
        // The button names what a click will do next, not the present state: "On" while paused,
        // "Off" while active.
        QCOMPARE(w.Shown(), (QStringList{"300 (Pause)", "175053", "5A", "0C", "1000", "On"}));

        // A paused entry takes new values without a message; its line stays.
        w.dlg->PositionField()->setText(QStringLiteral("5"));
        w.dlg->StatusBField()->setText(QStringLiteral("FF"));
        const size_t before = w.posted.size();
        QTest::mouseClick(w.dlg->UpdateButton(), Qt::LeftButton);
        QCOMPARE(w.posted.size(), before);
        // Position 5 leaves the two shared bits of the fourth byte empty, and status B gives up
        // its lowest two bits to them, so FF is stored as FC.
        QCOMPARE(w.dlg->Record(0),
                 (SimRecord{0x2C, 0x01, 0x5A, 0xFC, 0x00, 0x05, 0x03, 0xE8, 0, 0}));
        // The record holds FC for status B while the field shows 0C. Resuming sends the record,
        // but the next update reads the field.
        QCOMPARE(w.Shown(), (QStringList{"300 (Pause)", "5", "5A", "0C", "1000", "On"}));
        QCOMPARE(w.dlg->LineText(0), QStringLiteral("Fz. 300"));

        // Resuming sends the bytes it holds now.
        QTest::mouseClick(w.dlg->ToggleButton(), Qt::LeftButton);
        QCOMPARE(w.posted.back().id, Msg::SimAdd);
        QCOMPARE(w.posted.back().second, id);
        QCOMPARE(RecordBytes(w.posted.back()),
                 (Bytes{0x2C, 0x01, 0x5A, 0xFC, 0, 5, 0x03, 0xE8, 0, 0}));
        QCOMPARE(w.Shown().last(), QStringLiteral("Off"));

        // An active entry's change goes to the thread as its new bytes, whole. No range check:
        // the route target is cut to its two bytes.
        w.dlg->RouteTargetField()->setText(QStringLiteral("65538"));
        w.dlg->StatusAField()->setText(QStringLiteral("1h"));
        QTest::mouseClick(w.dlg->UpdateButton(), Qt::LeftButton);
        // There is no message of its own for a change: SimAdd with a known id carries the new
        // bytes.
        QCOMPARE(w.posted.back().id, Msg::SimAdd);
        QCOMPARE(w.posted.back().second, id);
        // 65538 is 0x10002, of which the two bytes 00 02 remain. "1h" is read as 01, and status B
        // is now 0C, taken from the field. The fields then show the values as stored, "01" and
        // "2".
        QCOMPARE(RecordBytes(w.posted.back()),
                 (Bytes{0x2C, 0x01, 0x01, 0x0C, 0, 5, 0x00, 0x02, 0, 0}));
        QCOMPARE(w.Shown(), (QStringList{"300", "5", "01", "0C", "2", "Off"}));
    }

    void eachStateReachesItsOwnViewAndRemovalLetsGo() {
        Window w;
        w.Insert(1);
        w.Insert(2);
        w.Insert(3);
        // The ids are fetched before anything is removed, because rows move up after a removal
        // while ids stay with their entries.
        const int64_t first = w.dlg->EntryId(0), second = w.dlg->EntryId(1);
        w.State(second, 0x22);
        w.State(first, 0x11);
        // The states were sent in the opposite order to the rows, so a view chosen by arrival or
        // by the selected line would get the wrong one.
        QCOMPARE(w.views[2].states.size(), size_t(1));
        QCOMPARE(w.views[2].states[0].bytes[0], uint8_t(0x22));
        QCOMPARE(w.views[1].states.size(), size_t(1));
        QCOMPARE(w.views[3].states.size(), size_t(0));

        // "Fz. View" opens the selected entry's view.
        w.dlg->SelectRow(1);
        QTest::mouseClick(w.dlg->ViewButton(), Qt::LeftButton);
        QCOMPARE(w.views[2].shown, 1);

        QTest::mouseClick(w.dlg->RemoveButton(), Qt::LeftButton);
        QCOMPARE(w.posted.back().id, Msg::SimRemove);
        QCOMPARE(w.posted.back().second, second);
        // Removing an entry destroys its view within the click, without waiting for the event
        // loop.
        QCOMPARE(w.views[2].destroyed, 1);
        QCOMPARE(w.dlg->EntryCount(), 2);
        QCOMPARE(w.dlg->LineText(1), QStringLiteral("Fz. 3"));
        // After the removal the line above is selected, and the fields change to its entry.
        QCOMPARE(w.dlg->CurrentRow(), 0);
        QCOMPARE(w.Shown().first(), QStringLiteral("1"));
        // A state still on its way for the removed entry finds nobody.
        w.State(second, 0x33);
        // The one state counted here is the earlier one of vehicle 1. The late state must not go
        // to the entry that moved into the freed row.
        QCOMPARE(w.views[1].states.size() + w.views[3].states.size(), size_t(1));

        QTest::mouseClick(w.dlg->RemoveButton(), Qt::LeftButton);
        QTest::mouseClick(w.dlg->RemoveButton(), Qt::LeftButton);
        QCOMPARE(w.dlg->EntryCount(), 0);
        // Without entries the fields are empty and the label and button return to neutral texts,
        // so nothing of the last vehicle remains to be changed.
        QCOMPARE(w.Shown(), (QStringList{"Fz. Num.", "", "", "", "", "Off"}));
        const size_t before = w.posted.size();
        for (QPushButton* b : {w.dlg->RemoveButton(), w.dlg->ToggleButton(), w.dlg->UpdateButton(),
                               w.dlg->ViewButton()})
            QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(w.posted.size(), before);  // without a selection nothing happens
    }

    // Return and Enter would normally press a dialog's default button. Here they must neither open
    // the insert dialog nor close the window, since closing drops all the simulated vehicles.
    void enterDoesNothingAndLeavingClearsTheThreadsList() {
        Window w;
        w.Insert(1);
        w.Insert(2);
        w.dlg->PositionField()->setFocus();
        QTest::keyClick(w.dlg.get(), Qt::Key_Return);
        QTest::keyClick(w.dlg->PositionField(), Qt::Key_Enter);
        QVERIFY(w.dlg->isVisible());
        QCOMPARE(w.dialogRuns, 2);
        QTest::keyClick(w.dlg.get(), Qt::Key_Escape);
        QVERIFY(!w.dlg->isVisible());
        // The last message on leaving is SimUpdate, not a removal of one entry. The views go with
        // the window's entries.
        QCOMPARE(w.posted.back().id, Msg::SimUpdate);
        QCOMPARE(w.views[1].destroyed + w.views[2].destroyed, 2);
        QCOMPARE(w.dlg->EntryCount(), 0);
    }

    // While the device log holds the simulated vehicles back, the window says why they get
    // no answers; the notice goes with a new connection.
    void theWindowSaysWhenTheDeviceLogHoldsTheVehiclesBack() {
        Window w;
        w.Insert(1);
        QVERIFY(!w.dlg->HeldNotice()->isVisible());
        w.heldByDeviceLog = true;
        QTRY_VERIFY(w.dlg->HeldNotice()->isVisible());
        QVERIFY(w.dlg->HeldNotice()->text().startsWith(QStringLiteral("Vok-Log aktiv: ")));
        w.heldByDeviceLog = false;
        QTRY_VERIFY(!w.dlg->HeldNotice()->isVisible());
    }

    void theMainWindowOpensTheWindowAndStaysWhileItExists() {
        FakeComm comm;
        LoopbackProgram p(&comm);
        QVERIFY(p.Frame().Project().OpenProjectFile("/nowhere/VokCfg.inf"));
        p.Frame().RefreshUi();
        QVERIFY(!p.Frame().Action(kCmdSimulation)->isEnabled());  // offline
        SetConnection(p.app->Session(), ConnectionStatus::Online);
        p.Frame().RefreshUi();
        QVERIFY(p.Frame().Action(kCmdSimulation)->isEnabled());
        QCOMPARE(p.Frame().Action(kCmdSimulation)->text(), QStringLiteral("Simulation Fz"));
        p.Frame().OnCommand(kCmdSimulation);
        QPointer<CFzSimListDlg> window = p.Frame().SimulationWindow();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Fahrzeug Simulation"));
        p.Frame().OnCommand(kCmdSimulation);  // the same window again
        QCOMPARE(p.Frame().SimulationWindow(), window.data());

        p.ui.simulationDialogs.push_back([](QDialog& d) {
            auto& insert = static_cast<CFzSimuDlg&>(d);
            insert.VehicleField()->setText(QStringLiteral("12"));
            insert.accept();
            return insert.result() == QDialog::Accepted;
        });
        QTest::mouseClick(window->InsertButton(), Qt::LeftButton);
        const std::string add =
            "Post " + std::to_string(int(Msg::SimAdd)) + " 0 " + std::to_string(window->EntryId(0));
        QCOMPARE(QString::fromStdString(comm.calls.back()), QString::fromStdString(add));
        const std::string remove = "Post " + std::to_string(int(Msg::SimRemove)) + " 0 " +
                                   std::to_string(window->EntryId(0));
        const auto toggle = [&] { return window->ToggleButton()->text(); };
        // The thread's loop began again with the simulation off: the entries it names show as
        // no longer sent and leave its list; one it had not taken yet stays on.
        const auto loopBegan = [&](int64_t entry) {
            CListFzSimu list;
            list.Add(entry, {});
            p.Frame().OnThreadMessage(UiMessage{Msg::SimulationOff, 0, 0, SimEntryIdBytes(list)});
        };
        loopBegan(window->EntryId(0) + 1);
        QCOMPARE(toggle(), QStringLiteral("Off"));
        QCOMPARE(QString::fromStdString(comm.calls.back()), QString::fromStdString(add));
        loopBegan(window->EntryId(0));
        QCOMPARE(toggle(), QStringLiteral("On"));
        QCOMPARE(QString::fromStdString(comm.calls.back()), QString::fromStdString(remove));
        QTest::mouseClick(window->ToggleButton(), Qt::LeftButton);
        QCOMPARE(QString::fromStdString(comm.calls.back()), QString::fromStdString(add));
        // The port of the running connection opened: no news for the window, whose entries
        // went to this very thread.
        p.Frame().OnThreadMessage(UiMessage{Msg::PortOpen, 0, 0, {}});
        QCOMPARE(toggle(), QStringLiteral("Off"));
        // A new connection's thread begins with an empty list.
        p.Frame().OnCommand(kCmdConnection);
        p.Frame().OnCommand(kCmdConnection);
        QCOMPARE(toggle(), QStringLiteral("On"));
        QVERIFY(comm.calls.back().starts_with("Start"));
        QTest::mouseClick(window->ToggleButton(), Qt::LeftButton);
        QCOMPARE(QString::fromStdString(comm.calls.back()), QString::fromStdString(add));

        QVERIFY(!p.Frame().close());  // refused while the window exists
        QVERIFY(p.Frame().isVisible());
        QTest::mouseClick(window->LeaveButton(), Qt::LeftButton);
        QCOMPARE(QString::fromStdString(comm.calls.back()),
                 QStringLiteral("Post %1 0 0").arg(int(Msg::SimUpdate)));
        QTRY_VERIFY(window.isNull());
        QVERIFY(!p.Frame().SimulationWindow());
        QVERIFY(p.Frame().close());
    }

    // Against trovana-sim: a simulated vehicle's state comes back into its own vehicle view;
    // removing it stops its requests, also when it goes before the thread has taken it in.
    void aSimulatedVehicleAgainstTheDevice() {
        LoopbackPlant plant(200);
        QVERIFY(plant.Start());
        LoopbackProgram p;
        QVERIFY(p.OpenOnDevice2(plant.copy.Main()));
        QTRY_COMPARE_WITH_TIMEOUT(p.Status(), ConnectionStatus::Online, kBound);
        // The status is the thread's own; its window messages of the opening (PortOpen, which
        // empties the window's list) were posted before it and are taken now, as the event loop
        // takes them before any click of a person's.
        QCoreApplication::sendPostedEvents();
        p.Frame().RefreshUi();
        p.Frame().OnCommand(kCmdSimulation);
        CFzSimListDlg* window = p.Frame().SimulationWindow();
        QVERIFY(window);
        const auto insert = [&p, window](const QString& vehicle) {
            p.ui.simulationDialogs.push_back([vehicle](QDialog& d) {
                auto& dlg = static_cast<CFzSimuDlg&>(d);
                dlg.VehicleField()->setText(vehicle);
                dlg.PositionField()->setText(QStringLiteral("1234"));
                dlg.accept();
                return dlg.result() == QDialog::Accepted;
            });
            QTest::mouseClick(window->InsertButton(), Qt::LeftButton);
        };
        QSignalSpy states(&p.Frame().Events(), &ModelEvents::simulatedVehicleState);
        insert(QStringLiteral("300"));
        QTest::mouseClick(window->ViewButton(), Qt::LeftButton);
        const auto views = p.Frame().findChildren<CDialogCarrierDisplay*>();
        QCOMPARE(views.size(), qsizetype(1));
        CDialogCarrierDisplay* view = views.first();
        QVERIFY(view->isVisible());
        QVERIFY(view->Simulation());
        const QString number = QString::fromLatin1(VehicleFieldInfo(VehicleField::Number).name);
        QTRY_COMPARE_WITH_TIMEOUT(view->FieldText(number).trimmed(), QStringLiteral("300"), kBound);
        QTRY_VERIFY_WITH_TIMEOUT(view->Age()->Count() >= 2, kBound);
        const int64_t entry = window->EntryId(0);
        for (const QList<QVariant>& v : states)
            QCOMPARE(v.at(0).value<SimulatedVehicleRecord>().entry, entry);

        // Another device selected: the thread begins its loop again with the simulation off,
        // and the window says so instead of showing the vehicle as still sent.
        p.ui.base.devices = {3};
        p.Frame().OnCommand(kCmdSelectDevice);
        QTRY_COMPARE_WITH_TIMEOUT(window->ToggleButton()->text(), QStringLiteral("On"), kBound);
        // Nothing more comes: device 3 answers request after request without a simulated
        // vehicle among them, and no state reaches the program (one may have been on its way).
        const auto nothingMoreComes = [&] {
            if (!plant.AskedBeyond(3, plant.Requests(3), 20)) return false;
            states.clear();
            const long simulated = plant.Requests(3, "simulated");
            return simulated >= 0 && plant.AskedBeyond(3, plant.Requests(3), 20) &&
                   states.isEmpty() && plant.Requests(3, "simulated") == simulated;
        };
        QVERIFY(nothingMoreComes());
        // A click sends it again, now to device 3.
        QTest::mouseClick(window->ToggleButton(), Qt::LeftButton);
        QCOMPARE(window->ToggleButton()->text(), QStringLiteral("Off"));
        QTRY_VERIFY_WITH_TIMEOUT(states.count() >= 2, kBound);

        QTest::mouseClick(window->RemoveButton(), Qt::LeftButton);
        QTRY_VERIFY(p.Frame().findChildren<CDialogCarrierDisplay*>().isEmpty());
        // Inserted and removed before the thread takes either message.
        insert(QStringLiteral("301"));
        QTest::mouseClick(window->RemoveButton(), Qt::LeftButton);
        QVERIFY(nothingMoreComes());
        QTest::mouseClick(window->LeaveButton(), Qt::LeftButton);
        QTRY_VERIFY(!p.Frame().SimulationWindow());
        QVERIFY(p.Frame().close());
    }
};

QTEST_MAIN(SimulationWindowTest)
#include "simulation_window_test.moc"
