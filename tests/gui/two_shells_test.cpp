// One rule, two shells: the main window and trovana-cli print the same console lines for the
// same selection, release and device log commands, because both go through the operator session.
#include <QtTest>

#include "app/app_settings.h"
#include "app/command_ids.h"
#include "app/main_frame.h"
#include "app/storage_project_files.h"
#include "app/trovana_app.h"
#include "gui_test_support.h"
#include "guikit/qt_text.h"
#include "process.h"
#include "scripted_dialogs_ui.h"
#include "test_support.h"
#include "text/text_source.h"
#include "views/console_view.h"

using namespace trovana;
using namespace trovana::testing;

namespace {

// The lines the session's rules write: the release and selection texts.
QStringList RuleLines(const QString& console) {
    QStringList rules;
    for (uint32_t i = 0; i <= 6; ++i)
        rules << FromCp1252(Texts().Text("GetTableComStatus", i));
    QStringList out;
    for (const QString& line : console.split('\n')) {
        if (rules.contains(line)) out << line;
    }
    return out;
}

QStringList LogLines(const QString& console) {
    QStringList out;
    for (const QString& line : console.split('\n')) {
        if (line.startsWith(QStringLiteral("Logging VokLog.log"))) out << line;
    }
    return out;
}

// A copy whose devices 1..3 sit on loopback addresses nobody serves, at a port of this test.
void UnservedAddresses(DemoCopy& copy) {
    std::string ip = "#\r\n\r\n0:[" + std::to_string(FreeUdpPort()) + "]\r\n";
    for (int d = 1; d <= 75; ++d) {
        const uint32_t a = d <= 3 ? (127u | uint32_t(200 + d) << 24) : 0u;
        ip += std::to_string(d) + ":[" + std::to_string(static_cast<int32_t>(a)) + "]\r\n";
    }
    WriteFileBytes(copy.Path() / "Demo.vok" / "IpConfig.tab", ip);
}

// The main window over a copy of the demonstration project, with a recording thread handle:
// opened, the device selected, the connection ONLINE.
struct GuiShell {
    DemoCopy copy;
    ScriptedDialogsUi ui;
    StorageProjectFiles files;
    FakeComm comm;
    std::unique_ptr<CTrovana3App> app;

    bool Open(int device) {
        app = StartScriptedApp(ui, files, &comm);
        if (!Frame().Project().OpenProjectFile(copy.Main())) return false;
        ui.base.devices = {device};
        Frame().OnCommand(kCmdSelectDevice);
        SetConnection(app->Session(), ConnectionStatus::Online);
        return true;
    }
    CMainFrame& Frame() { return *app->MainFrame(); }
    QString Console() { return Frame().Console()->toPlainText(); }
};

}  // namespace

class TwoShellsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void sameLines_data() {
        QTest::addColumn<int>("device");
        QTest::addColumn<QString>("release");
        QTest::newRow("device 2, download") << 2 << "download";
        QTest::newRow("device 3, upload") << 3 << "upload";
        QTest::newRow("device 1, autosync") << 1 << "autosync";
        QTest::newRow("device 2, none") << 2 << "";
    }
    void sameLines() {
        QFETCH(int, device);
        QFETCH(QString, release);
        // The main window: open, select the device, switch the release on.
        GuiShell gui;
        QVERIFY(gui.Open(device));
        CMainFrame& frame = gui.Frame();
        if (release == "download") {
            gui.ui.base.answers = {MsgAnswer::Yes};
            frame.OnCommand(kCmdDownloadRelease);
        } else if (release == "upload") {
            frame.OnCommand(kCmdUploadRelease);
        } else if (release == "autosync") {
            frame.OnCommand(kCmdAutosyncRelease);
        }
        const QStringList guiLines = RuleLines(gui.Console());

        // trovana-cli with the same commands; no device answers, so it is not in step. The copy's
        // devices sit on loopback addresses nobody serves, at a port of this test.
        DemoCopy cli;
        UnservedAddresses(cli);
        std::vector<std::string> args = {
            "sync", cli.Main(), "--udp", "--device", std::to_string(device), "--seconds", "0.3"};
        if (!release.isEmpty()) {
            args.push_back("--release");
            args.push_back(release.toStdString());
        }
        const ProcessResult r = RunProgram("trovana-cli", args);
        QVERIFY2(r.exitCode == 1, r.err.c_str());
        const QStringList cliLines = RuleLines(QString::fromStdString(r.out));

        QVERIFY(guiLines.size() >= 4);  // three after the opening, one for the selection
        QCOMPARE(cliLines, guiLines);
    }

    // The device log started and stopped: the same lines in both shells, the GUI's log message
    // as the session composes it for both.
    void sameDeviceLog() {
        GuiShell gui;
        QVERIFY(gui.Open(1));
        gui.ui.logStarts = {FrameUi::LogStart{true, true}};
        gui.Frame().OnCommand(kCmdDeviceLog);
        QVERIFY(gui.Frame().DeviceLogActive());
        QCOMPARE(QString::fromStdString(gui.comm.calls.back()),
                 QStringLiteral("Post %1 1 1").arg(int(Msg::LogOn)));
        gui.Frame().OnCommand(kCmdDeviceLog);
        QVERIFY(!gui.Frame().DeviceLogActive());
        QCOMPARE(QString::fromStdString(gui.comm.calls.back()),
                 QStringLiteral("Post %1 0 0").arg(int(Msg::LogOff)));
        const QStringList guiLines = LogLines(gui.Console());

        DemoCopy cli;
        UnservedAddresses(cli);
        const ProcessResult r = RunProgram(
            "trovana-cli", {"log", cli.Main(), "--udp", "--device", "1", "--seconds", "0.3"});
        QVERIFY2(r.exitCode == 0, r.err.c_str());
        const QStringList cliLines = LogLines(QString::fromStdString(r.out));

        QCOMPARE(guiLines, (QStringList{QStringLiteral("Logging VokLog.log START"),
                                        QStringLiteral("Logging VokLog.log STOP")}));
        QCOMPARE(cliLines, guiLines);
    }
};

QTEST_MAIN(TwoShellsTest)
#include "two_shells_test.moc"
