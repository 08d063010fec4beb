// The device log on the main window: logging on and off with its dialog, the log parameter
// dialog and its command, sending and reading the parameters; and the whole road against
// trovana-sim: records in "VokLog.log" and on the console, parameters sent and read back, and
// the online views saying why no records come once the log was used.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolBar>
#include <QtTest>

#include "dialogs/lmod_view_dlg.h"
#include "dialogs/log_param_dlg.h"
#include "dialogs/number_input_dlgs.h"
#include "dialogs/vok_log_dlg.h"
#include "loopback_plant.h"
#include "model/document.h"
#include "when_modal.h"

using namespace trovana;
using namespace trovana::testing;
using namespace std::chrono_literals;

namespace {

constexpr int kBound = 20000;  // ms; every wait ends as soon as its condition holds

// The row is scrolled into view first, because visualRect gives viewport coordinates and a hidden
// row would put the click outside the visible area. The event goes to the viewport, which is where
// an item view takes its mouse input.
void ClickCell(CVokLogParamDlg& d, int row, int column) {
    QTableView* list = d.List();
    const QModelIndex index = list->model()->index(row, column);
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
}

// Reads the model directly, so a row need not be scrolled into view to be checked.
QString Cell(CVokLogParamDlg& d, int row, int column, int role = Qt::DisplayRole) {
    return d.Model()->index(row, column).data(role).toString();
}

// A script for the log parameter dialog: press the preset's button, then OK.
std::function<bool(QDialog&)> PresetThenOk(LogParamPreset preset) {
    // The preset is captured by value because the script is queued and runs after this function
    // has returned.
    return [preset](QDialog& dialog) {
        // The unchecked cast holds only while these scripts are queued for the log parameter
        // dialog and no other.
        auto& d = static_cast<CVokLogParamDlg&>(dialog);
        QTest::mouseClick(d.PresetButton(preset), Qt::LeftButton);
        d.accept();
        return true;
    };
}

LogParamValues ProjectLogParams(CTrovana3App& app) {
    auto m = app.Doc().LockModel();
    return m.glob().logParameters;
}

LogParamValues All(uint8_t v) {
    LogParamValues values;
    values.fill(v);
    return values;
}

// Opens the power module view of module 1 and gives back what its record line says once
// `until` holds for it (or the bound is over), and how many records it showed.
std::pair<QString, int> ModuleViewAge(CMainFrame& frame,
                                      std::function<bool(const QString&)> until) {
    std::pair<QString, int> seen{QString(), -1};
    WhenModal<CEingabeMdlNr>([&](CEingabeMdlNr& d) {
        WhenModal<CLModViewDlg>([&](CLModViewDlg& v) {
            (void)QTest::qWaitFor([&] { return until(v.Age()->text()); }, kBound);
            seen = {v.Age()->text(), v.Age()->Count()};
            QTest::keyClick(&v, Qt::Key_Escape);
        });
        QTest::keyClick(d.Field(0), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(d.Field(0), QStringLiteral("1"));
        QTest::keyClick(d.Field(0), Qt::Key_Return);
    });
    frame.OnCommand(kCmdModuleView);
    return seen;
}

// The search resumes one character after the last hit, so overlapping hits would count as well;
// the parts searched for here cannot overlap themselves.
int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

}  // namespace

class DeviceLogCommandsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // The dialogs, menus and messages are compared with German texts, so the German module has to
    // be loaded before the first test.
    void initTestCase() { QVERIFY(LoadGerman()); }

    // Once the log was used on a connection, its step takes the online views' turn until the
    // next connection: the view says so instead of only waiting for a first record.
    void afterTheLogTheOnlineViewsSayWhyNoRecordsCome() {
        LoopbackPlant plant(225);
        QVERIFY(plant.Start());
        LoopbackProgram p;
        QVERIFY(p.OpenOnDevice2(plant.copy.Main()));
        QTRY_COMPARE_WITH_TIMEOUT(p.Status(), ConnectionStatus::Online, kBound);
        const auto recordShown = [](const QString& t) { return t.startsWith("letzter"); };
        QCOMPARE(ModuleViewAge(p.Frame(), recordShown).first.left(21),
                 QStringLiteral("letzter Datensatz vor"));

        p.ui.logStarts.push_back(FrameUi::LogStart{true, false});
        p.Frame().OnCommand(kCmdDeviceLog);
        p.Frame().OnCommand(kCmdDeviceLog);
        const std::filesystem::path logFile = plant.copy.Path() / "VokLog.log";
        QTRY_VERIFY_WITH_TIMEOUT(Count(ReadFileBytes(logFile), "- STOP ") == 1, kBound);
        const auto held = ModuleViewAge(p.Frame(), [](const QString& t) {
            return t.startsWith(QStringLiteral("Vok-Log aktiv"));
        });
        QCOMPARE(held.first,
                 QStringLiteral("Vok-Log aktiv: keine Datensätze bis zur nächsten Verbindung "
                                "(noch kein Datensatz)"));
        QCOMPARE(held.second, 0);

        // A new connection: records come again, and nothing is said of the log.
        p.Frame().OnCommand(kCmdConnection);
        p.Frame().OnCommand(kCmdConnection);
        QTRY_COMPARE_WITH_TIMEOUT(p.Status(), ConnectionStatus::Online, kBound);
        QCOMPARE(ModuleViewAge(p.Frame(), recordShown).first.left(21),
                 QStringLiteral("letzter Datensatz vor"));
        QVERIFY(p.Frame().close());
    }

    void theLogStartDialogPresetsANewFileShownOnTheConsole() {
        CVokLogDlg d;
        QCOMPARE(d.windowTitle(), QStringLiteral("VokLog"));
        QVERIFY(d.NewFile());
        QVERIFY(d.Visualise());
        d.NoButton()->setChecked(true);
        d.VisualiseBox()->setChecked(false);
        // Checking the "no" button is enough, as radio buttons of one group exclude each other;
        // NewFile() follows the buttons as they stand and needs no OK.
        QVERIFY(!d.NewFile());
        QVERIFY(!d.Visualise());
    }

    void theParameterListShowsEachCodeAndItsChoice() {
        // The array index is the event code: entry 11 belongs to row 11, shown as 0x0B. All others
        // start as off, so the rows set below stand out.
        LogParamValues project = All(kLogParamOff);
        project[11] = kLogParamRepeat;
        project[12] = kLogParamOn;
        project[13] = kLogParamOn;  // no event of its own
        int helps = 0;
        // The second argument is what the dialog calls for help; here it only counts the calls.
        CVokLogParamDlg d(project, [&helps] { ++helps; });
        d.show();
        QCOMPARE(d.windowTitle(), QStringLiteral("Vok Log Parametrierung"));
        // There is one row for each code from 0 to 63. Codes without an event keep their row, so
        // row number and code stay equal.
        QCOMPARE(d.Model()->rowCount(), 64);
        QStringList headers;
        for (int c = 0; c < kLogParamColumns; ++c)
            headers << d.Model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        QCOMPARE(headers,
                 (QStringList{"Funktion", "Parameter Name", "Aus", "Ein", "Ein mit Repeat"}));
        struct Row {
            int code;
            QStringList cells;
            bool black;
        };
        // The sample covers each choice and a code without an event. Row 13 was set to on in the
        // project, yet shows just its code: the name and all three choices stay blank.
        const Row rows[] = {
            {11, {"0x0B", "Fz_SendePosition:", "( )", "( )", "(x)"}, true},
            {12, {"0x0C", "Fz_SendeFehlernummer:", "( )", "(x)", "( )"}, true},
            {1, {"0x01", "FbSps_StateChanged:", "(x)", "( )", "( )"}, false},
            {13, {"0x0D", "", "", "", ""}, false},
            {46, {"0x2E", "Fz_ControlModeActive", "(x)", "( )", "( )"}, false},
        };
        for (const Row& r : rows) {
            QStringList cells;
            for (int c = 0; c < kLogParamColumns; ++c)
                cells << Cell(d, r.code, c);
            QCOMPARE(cells, r.cells);
            // Black marks the rows that are switched on, with or without repeat. Rows that are
            // off, and row 13 without an event, get the muted colour.
            const auto colour =
                d.Model()->index(r.code, 0).data(Qt::ForegroundRole).value<QColor>();
            QCOMPARE(colour, r.black ? QColor(Qt::black) : QColor(0x99, 0x66, 0x66));
        }
        const QFont font = d.Model()->index(0, 0).data(Qt::FontRole).value<QFont>();
        QCOMPARE(font.family(), QStringLiteral("Arial"));
        QCOMPARE(font.pixelSize(), 14);
        QCOMPARE(font.weight(), QFont::Medium);

        // Clicks into the choices change a row with an event; the other columns and the rows
        // without an event stay.
        ClickCell(d, 1, kLogParamColumnRepeat);
        QCOMPARE(Cell(d, 1, kLogParamColumnRepeat), QStringLiteral("(x)"));
        // A click on the name must not count as a choice; row 1 keeps the repeat it was given by
        // the click before.
        ClickCell(d, 1, kLogParamColumnName);
        ClickCell(d, 13, kLogParamColumnOn);
        QCOMPARE(d.Model()->Rows().Value(1), kLogParamRepeat);
        // Inside the dialog the row carries a value of its own for "no event", which neither the
        // project's on nor the click has replaced.
        QCOMPARE(d.Model()->Rows().Value(13), kLogParamNoEvent);
        // Code 33 was off until now, so the mark in its "on" column comes from the preset button.
        QTest::mouseClick(d.PresetButton(LogParamPreset::CyclicOn), Qt::LeftButton);
        QCOMPARE(Cell(d, 33, kLogParamColumnOn), QStringLiteral("(x)"));

        QTest::mouseClick(d.HelpButton(), Qt::LeftButton);
        QTest::keyClick(&d, Qt::Key_F1);
        // One call from the button and one from F1: both lead to the same callback.
        QCOMPARE(helps, 2);
        d.accept();
        QVERIFY(d.Result().changed);
        // The marker for "no event" does not leave the dialog. Code 13 went in as on and comes
        // back as off, so the project receives only off, on or repeat.
        QCOMPARE(d.Result().values[13], kLogParamOff);
        QCOMPARE(d.Result().values[1], kLogParamRepeat);
    }

    void theLogParameterCommandStoresAndOffersToSend() {
        FakeComm comm;
        LoopbackProgram p(&comm);
        QVERIFY(p.Frame().Project().OpenProjectFile("/nowhere/VokCfg.inf"));
        {
            auto m = p.app->Doc().LockModel();
            m.glob().logParameters = All(kLogParamOff);
        }
        p.Frame().RefreshUi();
        QVERIFY(p.Frame().Action(kCmdLogParams)->isEnabled());  // also offline

        // Cancel keeps the old values.
        p.ui.logParamDialogs.push_back([](QDialog& d) {
            QTest::mouseClick(static_cast<CVokLogParamDlg&>(d).PresetButton(LogParamPreset::AllOn),
                              Qt::LeftButton);
            d.reject();
            return false;
        });
        p.Frame().OnCommand(kCmdLogParams);
        QCOMPARE(ProjectLogParams(*p.app), All(kLogParamOff));
        QVERIFY(!p.app->Doc().IsModified());

        // Unchanged: nothing asked, nothing marked.
        SetConnection(p.app->Session(), ConnectionStatus::Online);
        p.ui.logParamDialogs.push_back(PresetThenOk(LogParamPreset::AllOff));
        p.Frame().OnCommand(kCmdLogParams);
        QVERIFY(!p.app->Doc().IsModified());
        QVERIFY(p.ui.base.asked.empty());

        // Changed while online: marked modified, and the question to send; Yes starts it.
        p.ui.base.answers = {MsgAnswer::Yes};
        p.ui.logParamDialogs.push_back(PresetThenOk(LogParamPreset::AllRepeat));
        p.Frame().OnCommand(kCmdLogParams);
        QCOMPARE(ProjectLogParams(*p.app), All(kLogParamRepeat));
        QVERIFY(p.app->Doc().IsModified());
        QVERIFY(p.Frame().windowTitle().endsWith(QLatin1Char('*')));
        QCOMPARE(p.ui.base.asked.size(), size_t(1));
        QCOMPARE(p.ui.base.asked[0].text, QStringLiteral("VokLog Parameter zum Vok senden ?"));
        QCOMPARE(p.ui.base.asked[0].caption, QStringLiteral("VokLog"));
        QCOMPARE(p.ui.base.asked[0].icon, MsgIcon::Question);
        QCOMPARE(p.app->Shared().logParamWriteCountdown.load(), 4);

        // Changed while offline: stored without the question.
        p.app->ThreadShared().logParamWriteCountdown = 0;
        SetConnection(p.app->Session(), ConnectionStatus::Offline);
        p.ui.logParamDialogs.push_back(PresetThenOk(LogParamPreset::AllOn));
        p.Frame().OnCommand(kCmdLogParams);
        QCOMPARE(ProjectLogParams(*p.app), All(kLogParamOn));
        QCOMPARE(p.ui.base.asked.size(), size_t(1));
        QCOMPARE(p.app->Shared().logParamWriteCountdown.load(), 0);
    }

    void logOnAndOffAndTheParameterTransfers() {
        FakeComm comm;
        LoopbackProgram p(&comm);
        QVERIFY(p.Frame().Project().OpenProjectFile("/nowhere/VokCfg.inf"));
        const QList<int> commands = {kCmdDeviceLog, kCmdLogParamDownload, kCmdLogParamUpload};
        p.Frame().RefreshUi();
        for (int c : commands)
            QVERIFY(!p.Frame().Action(c)->isEnabled());
        p.ui.base.devices = {2};
        p.Frame().OnCommand(kCmdSelectDevice);
        SetConnection(p.app->Session(), ConnectionStatus::Online);
        p.Frame().RefreshUi();
        for (int c : commands)
            QVERIFY(p.Frame().Action(c)->isEnabled());
        QCOMPARE(p.Frame().Action(kCmdDeviceLog)->text(), QStringLiteral("Vok &Log Verbindung"));

        const auto post = [](Msg id, int first, int second) {
            return "Post " + std::to_string(int(id)) + " " + std::to_string(first) + " " +
                   std::to_string(second);
        };
        struct Case {
            std::optional<FrameUi::LogStart> answer;
            std::string posted;  // empty: cancelled
        };
        const Case cases[] = {
            {std::nullopt, ""},
            {FrameUi::LogStart{false, false}, post(Msg::LogOn, 2, 0)},
            {FrameUi::LogStart{true, true}, post(Msg::LogOn, 1, 1)},
        };
        for (const Case& c : cases) {
            const size_t calls = comm.calls.size();
            p.ui.logStarts.push_back(c.answer);
            p.Frame().OnCommand(kCmdDeviceLog);
            if (c.posted.empty()) {
                QCOMPARE(comm.calls.size(), calls);
                QVERIFY(!p.Frame().DeviceLogActive());
                QVERIFY(!p.Frame().Action(kCmdDeviceLog)->isChecked());
                continue;
            }
            QCOMPARE(QString::fromStdString(comm.calls.back()), QString::fromStdString(c.posted));
            QVERIFY(p.Frame().DeviceLogActive());
            QVERIFY(p.Frame().Action(kCmdDeviceLog)->isChecked());
            QTRY_VERIFY(p.Console().trimmed().endsWith(QStringLiteral("Logging VokLog.log START")));
            p.Frame().OnCommand(kCmdDeviceLog);  // off: no dialog
            QCOMPARE(QString::fromStdString(comm.calls.back()),
                     QString::fromStdString(post(Msg::LogOff, 0, 0)));
            QVERIFY(!p.Frame().DeviceLogActive());
            QVERIFY(!p.Frame().Action(kCmdDeviceLog)->isChecked());
            QTRY_VERIFY(p.Console().trimmed().endsWith(QStringLiteral("Logging VokLog.log STOP")));
        }
        QCOMPARE(p.ui.logStartRuns, 3);

        struct Transfer {
            int command;
            MsgAnswer answer;
            QString question;
            int write, read;
        };
        const Transfer transfers[] = {
            {kCmdLogParamDownload, MsgAnswer::No, "VokLog Parameter zum Vok senden ?", 0, 0},
            {kCmdLogParamDownload, MsgAnswer::Yes, "VokLog Parameter zum Vok senden ?", 4, 0},
            {kCmdLogParamUpload, MsgAnswer::Yes, "VokLog Parameter vom Vok lesen ?", 0, 4},
        };
        for (const Transfer& t : transfers) {
            p.app->ThreadShared().logParamWriteCountdown = 0;
            p.app->ThreadShared().logParamReadCountdown = 0;
            p.ui.base.answers = {t.answer};
            p.Frame().OnCommand(t.command);
            QCOMPARE(p.ui.base.asked.back().text, t.question);
            QCOMPARE(p.ui.base.asked.back().caption, QStringLiteral("VokLog"));
            QCOMPARE(p.app->Shared().logParamWriteCountdown.load(), t.write);
            QCOMPARE(p.app->Shared().logParamReadCountdown.load(), t.read);
        }
    }

    // Against trovana-sim: records in the log file and on the console while logging, none after
    // the stop, an appended second session; log parameters sent, then read back.
    void theDeviceLogAgainstTheDevice() {
        LoopbackPlant plant(210);
        QVERIFY(plant.Start());
        LoopbackProgram p;
        QVERIFY(p.OpenOnDevice2(plant.copy.Main()));
        QTRY_COMPARE_WITH_TIMEOUT(p.Status(), ConnectionStatus::Online, kBound);
        const std::filesystem::path logFile = plant.copy.Path() / "VokLog.log";
        const QString record =
            QStringLiteral("Fz_SendePosition:              FzNr  42 Pos 100 CP ");

        p.ui.logStarts.push_back(FrameUi::LogStart{true, true});
        p.Frame().OnCommand(kCmdDeviceLog);
        QVERIFY(plant.sim.Command("log 2 11 100 0 0 42").value_or("").starts_with("OK"));
        QTRY_VERIFY_WITH_TIMEOUT(p.Console().contains(record), kBound);
        QVERIFY(p.Console().contains(QStringLiteral("Vok: 2  - START ")));
        p.Frame().OnCommand(kCmdDeviceLog);
        QTRY_VERIFY_WITH_TIMEOUT(p.Console().contains(QStringLiteral("Vok: 2  - STOP ")), kBound);
        std::string file = ReadFileBytes(logFile);
        QVERIFY(file.starts_with("#Copyright (c) 2009 "));
        QCOMPARE(Count(file, "Fz_SendePosition:"), 1);
        QVERIFY(file.find("K 0Bh T ") != std::string::npos);
        QVERIFY(file.find("\r\nVok: 2  - STOP ") != std::string::npos);

        // After the stop the records are fetched and dropped.
        const long fetches = plant.Requests(2, "log");
        QVERIFY(plant.sim.Command("log 2 12 0 9 0 5").value_or("").starts_with("OK"));
        QVERIFY(fetches >= 0 &&
                QTest::qWaitFor([&] { return plant.Requests(2, "log") >= fetches + 3; }, kBound));
        QCoreApplication::processEvents();
        QVERIFY(!p.Console().contains(QStringLiteral("Fz_SendeFehlernummer:")));

        // "Nein": the file goes on, without a second header; without visualisation nothing of
        // it shows on the console.
        p.ui.logStarts.push_back(FrameUi::LogStart{false, false});
        p.Frame().OnCommand(kCmdDeviceLog);
        QVERIFY(plant.sim.Command("log 2 11 100 0 0 42").value_or("").starts_with("OK"));
        QTRY_VERIFY_WITH_TIMEOUT(Count(ReadFileBytes(logFile), "Fz_SendePosition:") == 2, kBound);
        p.Frame().OnCommand(kCmdDeviceLog);
        QTRY_VERIFY_WITH_TIMEOUT(Count(ReadFileBytes(logFile), "- STOP ") == 2, kBound);
        file = ReadFileBytes(logFile);
        QCOMPARE(Count(file, "#Copyright"), 1);
        QCOMPARE(Count(p.Console().toStdString(), "Fz_SendePosition:"), 1);

        // The parameters sent are those read back.
        p.ui.base.answers = {MsgAnswer::Yes};
        p.ui.logParamDialogs.push_back(PresetThenOk(LogParamPreset::AllOn));
        p.Frame().OnCommand(kCmdLogParams);
        QTRY_VERIFY_WITH_TIMEOUT(
            p.Console().contains(QStringLiteral("Slave:2 hat die Log-Parameter übernommen")),
            kBound);
        QCOMPARE(p.app->Shared().logParamWriteCountdown.load(), 0);
        p.ui.base.answers = {MsgAnswer::No};
        p.ui.logParamDialogs.push_back(PresetThenOk(LogParamPreset::AllOff));
        p.Frame().OnCommand(kCmdLogParams);
        QCOMPARE(ProjectLogParams(*p.app), All(kLogParamOff));
        p.ui.base.answers = {MsgAnswer::Yes};
        p.Frame().OnCommand(kCmdLogParamUpload);
        QTRY_VERIFY_WITH_TIMEOUT(
            p.Console().contains(QStringLiteral("Slave:2 hat die Log-Parameter gesendet")), kBound);
        QCOMPARE(ProjectLogParams(*p.app), All(kLogParamOn));
        p.app->Doc().ClearModified();
        QVERIFY(p.Frame().close());
    }

    // The log's check mark follows the thread: a connection switched off and on again, or the
    // polling restarted for a device chosen, ends the log, and the next command starts it anew.
    void theDeviceLogEndsWithItsConnection_data() {
        QTest::addColumn<QString>("ending");
        QTest::newRow("connection off and on") << "connection";
        QTest::newRow("device selected again") << "selection";
    }
    void theDeviceLogEndsWithItsConnection() {
        QFETCH(QString, ending);
        LoopbackPlant plant(214);
        QVERIFY(plant.Start());
        LoopbackProgram p;
        QVERIFY(p.OpenOnDevice2(plant.copy.Main()));
        QTRY_COMPARE_WITH_TIMEOUT(p.Status(), ConnectionStatus::Online, kBound);
        QAction* log = p.Frame().Action(kCmdDeviceLog);
        const QString record =
            QStringLiteral("Fz_SendePosition:              FzNr  42 Pos 100 CP ");

        p.ui.logStarts.push_back(FrameUi::LogStart{true, true});
        p.Frame().OnCommand(kCmdDeviceLog);
        QVERIFY(log->isChecked());
        QTRY_VERIFY_WITH_TIMEOUT(p.Console().contains(QStringLiteral("Vok: 2  - START ")), kBound);

        if (ending == "connection") {
            // The connection button of the toolbar, off and on.
            auto* toolbar = p.Frame().findChild<QToolBar*>();
            QVERIFY(toolbar);
            QWidget* button = toolbar->widgetForAction(p.Frame().Action(kCmdConnection));
            QVERIFY(button);
            QTest::mouseClick(button, Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(!log->isChecked(), kBound);
            QCOMPARE(p.Status(), ConnectionStatus::NotConnected);
            QTest::mouseClick(button, Qt::LeftButton);
        } else {
            p.ui.base.devices = {2};
            p.Frame().OnCommand(kCmdSelectDevice);
            QTRY_VERIFY_WITH_TIMEOUT(!log->isChecked(), kBound);
        }
        QVERIFY(!p.Frame().DeviceLogActive());
        QTRY_COMPARE_WITH_TIMEOUT(p.Status(), ConnectionStatus::Online, kBound);

        // Off, so the command asks how to start, and the device's records come again.
        p.ui.logStarts.push_back(FrameUi::LogStart{true, true});
        p.Frame().OnCommand(kCmdDeviceLog);
        QCOMPARE(p.ui.logStartRuns, 2);
        QVERIFY(log->isChecked());
        QVERIFY(plant.sim.Command("log 2 11 100 0 0 42").value_or("").starts_with("OK"));
        QTRY_VERIFY_WITH_TIMEOUT(p.Console().contains(record), kBound);
        p.Frame().OnCommand(kCmdDeviceLog);
        QVERIFY(!log->isChecked());
        p.app->Doc().ClearModified();
        QVERIFY(p.Frame().close());
    }
};

QTEST_MAIN(DeviceLogCommandsTest)
#include "device_log_commands_test.moc"
