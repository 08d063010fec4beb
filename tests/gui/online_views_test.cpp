// The online views and the vehicle commands: switching the thread's requests on and off with the
// view, showing the records meant for the open view, and the main window's commands that open
// them.
#include <QAbstractItemModelTester>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QtTest>
#include <memory>

#include "app/command_ids.h"
#include "app/main_frame.h"
#include "app/trovana_app.h"
#include "dialogs/carrier_display_dlg.h"
#include "dialogs/ikb_view_dlg.h"
#include "dialogs/lmod_view_dlg.h"
#include "dialogs/meld_fz_dlg.h"
#include "dialogs/number_input_dlgs.h"
#include "gui_test_support.h"
#include "guikit/model_events.h"
#include "guikit/qt_owned.h"
#include "views/help_window.h"
#include "when_modal.h"

using namespace trovana;
using namespace trovana::testing;

namespace {

// What a view asked of the thread.
struct Links {
    ModelEvents events;
    std::vector<ThreadMessage> posted;
    // Both values are handed out through callbacks, so a test can change them while a view is
    // open, as the step from 20 to 18 position bits does.
    unsigned selected = 3;
    unsigned bits = 20;
    std::vector<int> helpContexts;

    OnlineViewLinks Make() {
        OnlineViewLinks l;
        l.events = &events;
        l.post = [this](ThreadMessage m) { posted.push_back(std::move(m)); };
        l.help = [this](QWidget*, int c) { helpContexts.push_back(c); };
        l.selectedDevice = [this] { return selected; };
        l.positionBits = [this] { return bits; };
        return l;
    }
    std::vector<Msg> Ids() const {
        std::vector<Msg> ids;
        for (const ThreadMessage& m : posted)
            ids.push_back(m.id);
        return ids;
    }
    void Record(Msg id, int64_t window, std::vector<uint8_t> bytes) {
        events.Dispatch(UiMessage{id, 0, window, std::move(bytes)});
    }
};

// A record of zeros with a few bytes set. The raw position in bytes 5 to 7 has its highest byte
// first: 0x1F1234 cut to 20 bits is 0xF1234 = 987700. The other numbers have their lowest byte
// first: bytes 22 and 23 give 0x2710 = 10000, bytes 44 and 45 give 0x1234.
std::vector<uint8_t> VehicleBytes() {
    std::vector<uint8_t> v(kVehicleStateBytes, 0);
    v[2] = 42;  // vehicle 42
    v[5] = 0x1F;
    v[6] = 0x12;
    v[7] = 0x34;
    // Appears as " 7" in the field "Segment Akt".
    v[14] = 7;
    v[22] = 0x10;  // position 10000
    v[23] = 0x27;
    v[44] = 0x34;  // list row 1 "Ptr"
    v[45] = 0x12;
    return v;
}

// Bytes 0 to 3 name side A and side B, "3_07" and "12_45". Bytes 4 and 5 are the "Weg" of side A,
// lowest byte first, 0x2710 = 10000; bytes 8 and 9 are that of side B, 0x03E8 = 1000. Bytes 6 and
// 10 hold "Fz." 5 and 42, and the last byte is the counter, 200.
const std::vector<uint8_t> kIkbBytes{3, 7, 12, 45, 0x10, 0x27, 5, 0, 0xE8, 0x03, 42, 0, 0, 200};

struct Harness {
    ScriptedUi ui;
    FakeFiles files;
    FakeComm comm;
    std::unique_ptr<CTrovana3App> app;
    explicit Harness(uint8_t selected = 2)
        : app((files.selectedDevice = selected, StartScriptedApp(ui, files, &comm))) {
        if (!Frame().Project().OpenProjectFile("/tmp/plant/VokCfg.inf")) qFatal("no project");
        SetConnection(app->Session(), ConnectionStatus::Online);
        Frame().RefreshUi();
        comm.calls.clear();
    }
    CMainFrame& Frame() { return *app->MainFrame(); }
    SharedState& Shared() { return app->Session().ThreadShared(); }
    static std::string PostText(Msg id, int64_t first, int64_t second) {
        return "Post " + std::to_string(static_cast<int>(id)) + " " + std::to_string(first) + " " +
               std::to_string(second);
    }
};

// Fills the fields from the first one on; fields beyond the given texts keep what they show.
void Fill(CNumberInputDlg& d, std::initializer_list<const char*> texts) {
    size_t i = 0;
    for (const char* t : texts)
        d.Field(i++)->setText(QString::fromLatin1(t));
}

}  // namespace

class OnlineViewsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // The tests find fields and buttons by their German texts, so the translation must be loaded
    // before the first of them runs.
    void initTestCase() { QVERIFY(LoadGerman()); }

    // Shown: on with the number and the view's registration; left by any way out: off, once.
    void requestsFollowTheWindow() {
        // An empty `on` marks a view that must post nothing at all; `off` is not looked at then.
        struct Case {
            const char* name;
            std::function<std::unique_ptr<COnlineViewDlg>(OnlineViewLinks)> make;
            std::optional<ThreadMessage> on;  // registration filled in below
            Msg off;
        };
        const Case cases[] = {
            {"ikb", [](OnlineViewLinks l) { return std::make_unique<CIkbViewDlg>(l, 7); },
             ThreadMessage{Msg::IkbViewOn, 7, 0, {}}, Msg::IkbViewOff},
            {"module", [](OnlineViewLinks l) { return std::make_unique<CLModViewDlg>(l, 16); },
             ThreadMessage{Msg::ModuleViewOn, 16, 0, {}}, Msg::ModuleViewOff},
            {"vehicle",
             [](OnlineViewLinks l) { return std::make_unique<CDialogCarrierDisplay>(l, 5, 0); },
             ThreadMessage{Msg::VehicleViewByNumber, 5, 0, {}}, Msg::VehicleViewOff},
            {"poll index",
             [](OnlineViewLinks l) { return std::make_unique<CDialogCarrierDisplay>(l, 0, 40); },
             ThreadMessage{Msg::VehicleViewByIndex, 40, 0, {}}, Msg::VehicleViewOff},
            {"no vehicle",
             [](OnlineViewLinks l) { return std::make_unique<CDialogCarrierDisplay>(l, 0, 0); },
             std::nullopt, Msg::VehicleViewOff},
            {"simulated",
             [](OnlineViewLinks l) {
                 // Marked as simulated before it is shown, since showing the view is what posts
                 // the request.
                 auto v = std::make_unique<CDialogCarrierDisplay>(l, 5, 0);
                 v->SetSimulation();
                 return v;
             },
             std::nullopt, Msg::VehicleViewOff},
        };
        // Each way out of the view.
        const std::function<void(COnlineViewDlg&)> leave[] = {
            [](COnlineViewDlg& d) { QTest::keyClick(&d, Qt::Key_Escape); },
            [](COnlineViewDlg& d) { d.close(); },
            [](COnlineViewDlg& d) {
                // If no button had this text, nothing would be clicked and a registered view would
                // stay visible, which the check after leaving reports.
                for (QPushButton* b : d.findChildren<QPushButton*>())
                    if (b->text() == QStringLiteral("Abbrechen")) b->click();
            },
        };
        // Every view is left in every way, each time with a new Links, so no message of one run
        // can count in the next.
        for (const Case& c : cases) {
            for (const auto& way : leave) {
                Links links;
                auto view = c.make(links.Make());
                QVERIFY2(links.posted.empty(), c.name);  // nothing before the window opens
                view->show();
                QVERIFY(QTest::qWaitForWindowExposed(view.get()));
                if (!c.on) {
                    QVERIFY2(links.posted.empty(), c.name);
                    QVERIFY(!view->Registered());
                    // Without an on message there is nothing to switch off, so leaving has to stay
                    // silent too.
                    way(*view);
                    QVERIFY2(links.posted.empty(), c.name);
                    continue;
                }
                QCOMPARE(links.posted.size(), size_t(1));
                QCOMPARE(links.posted[0].id, c.on->id);
                QCOMPARE(links.posted[0].first, c.on->first);
                // The registration is known only once the view is open, so it is compared with the
                // view and not with the 0 in the table.
                QCOMPARE(links.posted[0].second, view->Registration());
                way(*view);
                QVERIFY2(!view->isVisible(), c.name);
                QCOMPARE(links.Ids(), (std::vector<Msg>{c.on->id, c.off}));
                QCOMPARE(links.posted[1].first, 0);
                // Gone after being left: nothing more.
                view.reset();
                // Destroying an open view also posts the off message, as the case below shows.
                // After a normal way out the destructor must not post it a second time.
                QCOMPARE(links.posted.size(), size_t(2));
            }
        }
        // A view destroyed while open (its owner went first) still switches its requests off.
        Links links;
        auto view = std::make_unique<CIkbViewDlg>(links.Make(), 1);
        view->show();
        view.reset();
        QCOMPARE(links.Ids(), (std::vector<Msg>{Msg::IkbViewOn, Msg::IkbViewOff}));
    }

    void vehicleViewShowsItsRecords() {
        Links links;
        CDialogCarrierDisplay view(links.Make(), 42, 0);
        QAbstractItemModelTester tester(view.List());
        view.show();
        QCOMPARE(view.FieldText("Position Akt"), QStringLiteral("00000"));
        QCOMPARE(view.FieldText("TabMask Ok"), QStringLiteral("00000000h"));
        QCOMPARE(view.Age()->text(), QStringLiteral("noch kein Datensatz"));
        QCOMPARE(view.List()->Cell(2, 0), QStringLiteral("3"));
        QCOMPARE(view.List()->headerData(5, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("Ptr"));

        // A record for an earlier registration is not this view's.
        links.Record(Msg::VehicleState, view.Registration() - 1, VehicleBytes());
        QCOMPARE(view.FieldText("Fahrzeug Nr"), QStringLiteral("000"));
        QCOMPARE(view.Age()->Count(), 0);

        links.Record(Msg::VehicleState, view.Registration(), VehicleBytes());
        QCOMPARE(view.FieldText("Fahrzeug Nr"), QStringLiteral(" 42"));
        QCOMPARE(view.FieldText("Raw Position"), QStringLiteral("987700"));
        QCOMPARE(view.FieldText("Position Akt"), QStringLiteral("10000"));
        QCOMPARE(view.FieldText("Segment Akt"), QStringLiteral(" 7"));
        QCOMPARE(view.List()->Cell(0, 5), QStringLiteral("00001234"));
        QCOMPARE(view.List()->Cell(0, 1), QStringLiteral("00h"));
        QCOMPARE(view.Age()->text(), QStringLiteral("letzter Datensatz vor 0,0 s"));
        // Assistive technology reads the value with the field's name.
        bool named = false;
        for (QLabel* l : view.findChildren<QLabel*>())
            if (l->accessibleName() == QStringLiteral("Raw Position"))
                named = l->accessibleDescription() == QStringLiteral("987700");
        QVERIFY(named);

        // The position bits are read at each record.
        links.bits = 18;
        links.Record(Msg::VehicleState, view.Registration(), VehicleBytes());
        QCOMPARE(view.FieldText("Raw Position"), QStringLiteral("201268"));
        QCOMPARE(view.Age()->Count(), 2);
        // A record of the wrong size is dropped on the way.
        links.Record(Msg::VehicleState, view.Registration(), std::vector<uint8_t>(89, 0xFF));
        QCOMPARE(view.Age()->Count(), 2);
        QCOMPARE(view.FieldText("Fahrzeug Nr"), QStringLiteral(" 42"));

        // A simulated vehicle's record is not the registered view's.
        links.events.Dispatch(UiMessage{Msg::VehicleState, kSimulatedVehicleState,
                                        view.Registration(),
                                        std::vector<uint8_t>(kVehicleStateBytes, 0)});
        QCOMPARE(view.FieldText("Fahrzeug Nr"), QStringLiteral(" 42"));

        QTest::keyClick(&view, Qt::Key_F1);
        QCOMPARE(links.helpContexts, std::vector<int>{kHelpContextVehicleView});
        view.reject();
        // Left, it shows nothing more.
        std::vector<uint8_t> other = VehicleBytes();
        other[2] = 43;
        links.Record(Msg::VehicleState, view.Registration(), other);
        QCOMPARE(view.FieldText("Fahrzeug Nr"), QStringLiteral(" 42"));
    }

    // Side A is the local side only if it is the selected device: with 3 selected, local is "
    // 3_07". Otherwise side B is local, also when the selected device is neither of the two, as
    // with 5. Only the names change places; the other rows keep the record's order.
    void ikbViewSidesFollowTheSelectedDevice() {
        struct Case {
            unsigned selected;
            const char* local;
            const char* remote;
        };
        const Case cases[] = {{3, " 3_07", "12_45"}, {12, "12_45", " 3_07"}, {5, "12_45", " 3_07"}};
        for (const Case& c : cases) {
            Links links;
            links.selected = c.selected;
            CIkbViewDlg view(links.Make(), 9);
            QAbstractItemModelTester tester(view.List());
            view.show();
            TextGridModel& l = *view.List();
            QCOMPARE(l.Cell(0, 0), QStringLiteral("Vok:"));
            // The link number comes from the constructor, so it is there before any record.
            QCOMPARE(l.Cell(0, 1), QStringLiteral(" 9"));
            QCOMPARE(l.Cell(1, 0), QStringLiteral("Fz."));
            QCOMPARE(l.Cell(2, 0), QStringLiteral("Weg"));
            QCOMPARE(l.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
                     QStringLiteral("Nr."));
            QCOMPARE(l.Cell(0, 2), QStringLiteral("00_00"));
            QCOMPARE(l.Cell(2, 3), QStringLiteral("00000"));
            links.Record(Msg::IkbState, view.Registration(), kIkbBytes);
            QCOMPARE(l.Cell(0, 2), QString::fromLatin1(c.local));
            QCOMPARE(l.Cell(0, 3), QString::fromLatin1(c.remote));
            // "Fz." and "Weg" stay side A then side B.
            QCOMPARE(l.Cell(1, 2), QStringLiteral("    5"));
            QCOMPARE(l.Cell(1, 3), QStringLiteral("   42"));
            QCOMPARE(l.Cell(2, 2), QStringLiteral("10000"));
            QCOMPARE(l.Cell(2, 3), QStringLiteral(" 1000"));
            QCOMPARE(view.CounterText(), QStringLiteral("200"));
        }
    }

    // The module number is the one given to the constructor, yet the field stays "00" until the
    // first record arrives and then shows 4. The 12 in byte 0 of the record is the "Modul Bus".
    void moduleViewShowsItsRecords() {
        Links links;
        CLModViewDlg view(links.Make(), 4);
        view.show();
        QCOMPARE(view.FieldText("M->S"), QString());
        QCOMPARE(view.FieldText("Modul Nr."), QStringLiteral("00"));
        std::vector<uint8_t> m(kModuleStateBytes, 0);
        m[0] = 12;
        // Byte 6 is the length of the "M->S" run, byte 7 that of "S->M". The run starts at byte
        // 16, and the length 255 is cut at the end of the record: the twelve bytes 16 to 27
        // remain, from 0xA0 + 16 = 0xB0 to 0xBB. Length 0 gives an empty text.
        m[6] = 255;  // the run ends at the record's last byte
        m[7] = 0;
        m[8] = 17;
        for (size_t i = 16; i < kModuleStateBytes; ++i)
            m[i] = static_cast<uint8_t>(0xA0 + i);
        links.Record(Msg::ModuleState, view.Registration(), m);
        QCOMPARE(view.FieldText("Modul Nr."), QStringLiteral(" 4"));
        QCOMPARE(view.FieldText("Modul Bus"), QStringLiteral(" 12"));
        QCOMPARE(view.FieldText("Cnt"), QStringLiteral("17"));
        QCOMPARE(view.FieldText("M->S"), QStringLiteral("B0 B1 B2 B3 B4 B5 B6 B7 B8 B9 BA BB "));
        QCOMPARE(view.FieldText("S->M"), QString());
    }

    void recordAgeTexts() {
        struct Case {
            std::optional<qint64> ms;
            const char* text;
            bool held = false;  // the device log holds the records back
        };
        const Case cases[] = {
            {std::nullopt, "noch kein Datensatz"},
            {0, "letzter Datensatz vor 0,0 s"},
            {449, "letzter Datensatz vor 0,4 s"},
            {9999, "letzter Datensatz vor 9,9 s"},
            {12345, "letzter Datensatz vor 12 s"},
            {std::nullopt,
             "Vok-Log aktiv: keine Datensätze bis zur nächsten Verbindung (noch kein "
             "Datensatz)",
             true},
            {12345,
             "Vok-Log aktiv: keine Datensätze bis zur nächsten Verbindung (letzter "
             "Datensatz vor 12 s)",
             true},
        };
        for (const Case& c : cases)
            QCOMPARE(RecordAge::Text(c.ms, c.held), QString::fromUtf8(c.text));
        // The age follows the clock while no record comes.
        Links links;
        CLModViewDlg view(links.Make(), 1);
        view.show();
        links.Record(Msg::ModuleState, view.Registration(), std::vector<uint8_t>(28, 0));
        QTRY_VERIFY_WITH_TIMEOUT(
            view.Age()->text() != QStringLiteral("letzter Datensatz vor 0,0 s"), 3000);
        QVERIFY(view.Age()->text().startsWith(QStringLiteral("letzter Datensatz vor 0,")));
    }

    // The range 0 to 999 includes both ends. A refused text asks exactly one question and leaves
    // the dialog open; its number is then not read.
    void vehicleNumberDialog() {
        struct Case {
            const char* text;
            bool accepted;
            int vehicle;
        };
        const Case cases[] = {{"0", true, 0},   {"999", true, 999}, {"1000", false, 0},
                              {"-1", false, 0}, {"abc", false, 0},  {" 17 ", true, 17}};
        for (const Case& c : cases) {
            ScriptedUi ui;
            CMeldeFz d(ui, QStringLiteral("Welches Fz anmelden ?"));
            QCOMPARE(d.windowTitle(), QStringLiteral("Welches Fz anmelden ?"));
            QCOMPARE(d.Field()->text(), QStringLiteral("0"));
            d.show();
            d.Field()->setText(QString::fromLatin1(c.text));
            d.OkButton()->click();
            QCOMPARE(d.result() == QDialog::Accepted, c.accepted);
            QCOMPARE(ui.asked.size(), size_t(c.accepted ? 0 : 1));
            QCOMPARE(d.isVisible(), !c.accepted);
            if (c.accepted) QCOMPARE(d.VehicleNumber(), c.vehicle);
        }
        // No cancel button: Escape cancels.
        ScriptedUi ui;
        CMeldeFz d(ui, QStringLiteral("?"));
        QCOMPARE(d.findChildren<QPushButton*>().size(), qsizetype(1));
        d.show();
        QTest::keyClick(&d, Qt::Key_Escape);
        QCOMPARE(d.result(), int(QDialog::Rejected));
    }

    // The vehicle view command checks the two numbers before it opens the view.
    void vehicleViewCommandChecksTheChoice() {
        struct Case {
            const char* vehicle;
            const char* index;
            std::optional<Msg> on;
        };
        // Exactly one of the two numbers must be above 0: 5 with 3 and 0 with 0 are refused, while
        // -2 counts as not given and leaves index 4 to decide. The upper ends are 100 for the
        // vehicle and 40 for the index, so 101 and 41 are refused.
        const Case cases[] = {
            {"5", "3", std::nullopt},
            {"5", "0", Msg::VehicleViewByNumber},
            {"0", "40", Msg::VehicleViewByIndex},
            {"0", "41", std::nullopt},
            {"100", "0", Msg::VehicleViewByNumber},
            {"101", "0", std::nullopt},
            {"0", "0", std::nullopt},
            {"-2", "4", Msg::VehicleViewByIndex},
        };
        for (const Case& c : cases) {
            Harness h;
            std::string expected;
            // Set up before the command, because OnCommand returns only after its dialogs are
            // closed. The handler for the view is set up inside, before accept() lets the command
            // go on to open it.
            WhenModal<CEingabeFzNr>([&](CEingabeFzNr& d) {
                Fill(d, {c.vehicle, c.index});
                if (c.on) {
                    WhenModal<CDialogCarrierDisplay>([&](CDialogCarrierDisplay& v) {
                        const int64_t n =
                            *c.on == Msg::VehicleViewByNumber ? v.VehicleNumber() : v.PollIndex();
                        // Built while the view is open, since its registration is not known
                        // earlier and the view is gone when the command returns.
                        expected = Harness::PostText(*c.on, n, v.Registration());
                        v.reject();
                    });
                }
                d.accept();
            });
            h.Frame().OnCommand(kCmdVehicleView);
            if (!c.on) {
                QCOMPARE(h.ui.AskedTexts(), QStringList{QStringLiteral("Invalid Value!")});
                QCOMPARE(h.ui.asked[0].caption, QStringLiteral("Error"));
                QCOMPARE(h.ui.asked[0].icon, MsgIcon::Exclamation);
                QVERIFY(h.comm.calls.empty());
                continue;
            }
            QVERIFY(h.ui.asked.empty());
            QCOMPARE(h.comm.calls, (std::vector<std::string>{
                                       expected, Harness::PostText(Msg::VehicleViewOff, 0, 0)}));
        }
    }

    // From the command to the record on screen and back.
    void ikbViewCommandShowsTheThreadsRecords() {
        // Device 3 is side A of kIkbBytes, which makes " 3_07" the local side below.
        Harness h(3);
        QVERIFY(h.Frame().Action(kCmdIkbView)->isEnabled());
        int64_t registration = 0;
        QString local;
        QString helpTopic;
        WhenModal<CEingabeIkb>([&](CEingabeIkb& d) {
            Fill(d, {"7"});
            WhenModal<CIkbViewDlg>([&](CIkbViewDlg& v) {
                registration = v.Registration();
                // Goes through the main window's port, as a record from the thread does, and
                // arrives only when the event loop runs. That is why the next check waits, unlike
                // the checks after Links::Record().
                h.Frame().Port().Post(UiMessage{Msg::IkbState, 0, registration, kIkbBytes});
                QTRY_COMPARE(v.CounterText(), QStringLiteral("200"));
                local = v.List()->Cell(0, 2);
                // F1 opens the help at the view's topic, in a window the modal view lets through.
                QTest::keyClick(&v, Qt::Key_F1);
                auto* help = v.findChild<HelpWindow*>();
                QVERIFY(help != nullptr);
                // Copied out for the comparison after the command, when the view and its help
                // window are gone.
                helpTopic = help->Browser()->source().fragment();
                help->close();
                QTest::keyClick(&v, Qt::Key_Escape);
            });
            d.accept();
        });
        h.Frame().OnCommand(kCmdIkbView);
        QCOMPARE(local, QStringLiteral(" 3_07"));
        QCOMPARE(helpTopic, QStringLiteral("4100"));
        QCOMPARE(h.comm.calls,
                 (std::vector<std::string>{Harness::PostText(Msg::IkbViewOn, 7, registration),
                                           Harness::PostText(Msg::IkbViewOff, 0, 0)}));
        // Cancelling the number dialog opens no view.
        h.comm.calls.clear();
        WhenModal<CEingabeMdlNr>([](CEingabeMdlNr& d) { d.reject(); });
        h.Frame().OnCommand(kCmdModuleView);
        QVERIFY(h.comm.calls.empty());
    }

    void onlineViewCommandsNeedADeviceAndTheConnection() {
        Harness h(0);
        for (const int c : {kCmdIkbView, kCmdVehicleView, kCmdModuleView})
            QVERIFY(!h.Frame().Action(c)->isEnabled());
        Harness h2(1);
        SetConnection(h2.app->Session(), ConnectionStatus::Offline);
        h2.Frame().RefreshUi();
        for (const int c : {kCmdIkbView, kCmdVehicleView, kCmdModuleView})
            QVERIFY(!h2.Frame().Action(c)->isEnabled());
    }

    void vehicleCommandsStoreTheirNumber() {
        struct Case {
            int command;
            const char* question;
            const char* number;
            // Names the shared field the command writes, so that one loop can check all four
            // commands.
            std::atomic<uint16_t> SharedState::*value;
            uint16_t stored;
            const char* refusal;
        };
        // Logging in is limited to 100, so 101 is refused and the field stays 0. Logging out has
        // no such limit: 101 is stored, and so is 999, the dialog's highest number.
        const Case cases[] = {
            {kCmdLoginSoft, "Welches Fz anmelden ?", "17", &SharedState::loginSoft, 17, nullptr},
            {kCmdLoginHard, "Welches Fz unbedingt anmelden ?", "100", &SharedState::loginHard, 100,
             nullptr},
            {kCmdLoginSoft, "Welches Fz anmelden ?", "101", &SharedState::loginSoft, 0,
             "Wert ist zu Groß !"},
            {kCmdLoginHard, "Welches Fz unbedingt anmelden ?", "999", &SharedState::loginHard, 0,
             "Wert ist zu Groß !"},
            {kCmdLogoutSoft, "Welches Fz abmelden ?", "999", &SharedState::logoutSoft, 999,
             nullptr},
            {kCmdLogoutHard, "Welches Fz unbedingt abmelden ?", "101", &SharedState::logoutHard,
             101, nullptr},
        };
        for (const Case& c : cases) {
            Harness h;
            QVERIFY(h.Frame().Action(c.command)->isEnabled());
            QString title;
            WhenModal<CMeldeFz>([&](CMeldeFz& d) {
                title = d.windowTitle();
                d.Field()->setText(QString::fromLatin1(c.number));
                // The dialog itself takes 101 and 999; the limit for logging in is checked by the
                // command after the dialog has closed.
                d.OkButton()->click();
            });
            h.Frame().OnCommand(c.command);
            QCOMPARE(title, QString::fromUtf8(c.question));
            QCOMPARE((h.Shared().*c.value).load(), c.stored);
            if (c.refusal) {
                QCOMPARE(h.ui.AskedTexts(), QStringList{QString::fromUtf8(c.refusal)});
                QCOMPARE(h.ui.asked[0].icon, MsgIcon::Stop);
            } else {
                QVERIFY(h.ui.asked.empty());
            }
        }
        // Without a selected device the dialog does not open.
        Harness h(0);
        // Unlike the view commands, this one stays enabled without a device and refuses with a
        // message when it is used.
        QVERIFY(h.Frame().Action(kCmdLoginSoft)->isEnabled());
        h.Frame().OnCommand(kCmdLoginSoft);
        QCOMPARE(h.ui.AskedTexts(), QStringList{QStringLiteral("Kein Vok angewaehlt")});
        QCOMPARE(h.ui.asked[0].icon, MsgIcon::Stop);
        // Closing the dialog stores nothing.
        Harness h2;
        WhenModal<CMeldeFz>([](CMeldeFz& d) {
            d.Field()->setText(QStringLiteral("5"));
            d.close();
        });
        h2.Frame().OnCommand(kCmdLogoutHard);
        // The typed 5 would stand here if closing counted as OK; 0 means that nothing was stored.
        QCOMPARE(h2.Shared().logoutHard.load(), uint16_t(0));
    }
};

QTEST_MAIN(OnlineViewsTest)
#include "online_views_test.moc"
