// The main window with the core's communication thread: UDP against simulated devices on
// loopback, serial on a pseudo-terminal.
#include <QtTest>
#include <chrono>
#include <memory>

#include "app/app_settings.h"
#include "app/command_ids.h"
#include "app/main_frame.h"
#include "app/trovana_app.h"
#include "comm/comm_handle.h"
#include "gui_test_support.h"
#include "guikit/toolbar_icons.h"
#include "platform/pty.h"
#include "process.h"
#include "udp_plant_peer.h"
#include "views/console_view.h"

using namespace trovana;
using namespace trovana::testing;
using namespace std::chrono_literals;

namespace {

constexpr uint8_t kBase = 60;  // device n on 127.0.0.(60 + n)
constexpr int kBound = 15000;  // ms; every wait below ends as soon as its condition holds

struct Program {
    ScriptedUi ui;
    FakeFiles files;
    std::unique_ptr<CTrovana3App> app;

    explicit Program(bool autoDisconnect = false) {
        ClearSettings();
        AppSettings settings;
        settings.PutSetting("Language", "0");
        if (autoDisconnect) settings.PutSetting("Autodisconnect", "1");
        AppOptions options;
        options.programDir = GuiBuildDir();
        options.ui = &ui;
        options.files = &files;
        options.maximised = false;
        options.makeComm = [](SharedState& shared, ConsoleChannel& console, const AppSettings&) {
            return std::make_unique<ThreadCommHandle>(shared, console, [] {
                CommConfig c;
                c.timing.requestPause = 2ms;
                return c;
            });
        };
        app = std::make_unique<CTrovana3App>(options);
        if (!app->InitInstance()) qFatal("no start");
    }
    CMainFrame& Frame() { return *app->MainFrame(); }
    ConnectionStatus Status() { return app->Session().Status(); }
    // The toolbar's connection button shows the ended connection pressed.
    bool Ended() { return Frame().Action(kCmdConnection)->isChecked(); }
    QString Console() { return Frame().Console()->toPlainText(); }
};

}  // namespace

class MainFrameCommTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void initTestCase() { QVERIFY(LoadGerman()); }

    void udpConnection() {
        const uint16_t port = FreeUdpPort();
        UdpPlantPeer peer({1}, kBase, port);
        QVERIFY(peer.Ok());
        Program p;
        p.files.commType = kCommUdp;
        p.files.addressBase = kBase;
        p.files.udpPort = port;
        p.files.selectedDevice = 1;
        QVERIFY(p.Frame().Project().OpenProjectFile("/tmp/plant/VokCfg.inf"));
        QTRY_COMPARE_WITH_TIMEOUT(p.Status(), ConnectionStatus::Online, kBound);
        QTRY_COMPARE_WITH_TIMEOUT(p.Frame().PaneText(2),
                                  QStringLiteral("TCP IKB connected              "), kBound);
        QCOMPARE(p.Frame().ToolbarImage(6), int(kImageConnected));

        // Another device, told to the running thread: device 2 has no module and stays silent.
        p.ui.devices = {2};
        p.Frame().OnCommand(kCmdSelectDevice);
        QTRY_COMPARE_WITH_TIMEOUT(p.Status(), ConnectionStatus::Offline, kBound);

        // The toolbar ends the connection; the thread's end reaches the window.
        p.Frame().OnCommand(kCmdConnection);
        QTRY_VERIFY_WITH_TIMEOUT(p.Console().contains("Communication Stopped"), kBound);
        QTRY_COMPARE_WITH_TIMEOUT(p.Frame().ToolbarImage(6), int(kImageNotConnected), kBound);
        QCOMPARE(p.Status(), ConnectionStatus::NotConnected);
        QVERIFY(p.Ended());
        // ... and starts it again, with the selection made meanwhile.
        p.ui.devices = {1};
        p.Frame().OnCommand(kCmdSelectDevice);
        p.Frame().OnCommand(kCmdConnection);
        QTRY_COMPARE_WITH_TIMEOUT(p.Status(), ConnectionStatus::Online, kBound);
        QVERIFY(!p.Ended());

        QVERIFY(p.Frame().close());
        QVERIFY(!p.app->Doc().TablesCreated());
    }

    void automaticDisconnectionEndsTheUdpConnection() {
        const uint16_t port = FreeUdpPort();
        UdpPlantPeer peer({1}, kBase, port);
        QVERIFY(peer.Ok());
        Program p(true);
        p.files.commType = kCommUdp;
        p.files.addressBase = kBase;
        p.files.udpPort = port;
        p.files.selectedDevice = 1;
        QVERIFY(p.Frame().Project().OpenProjectFile("/tmp/plant/VokCfg.inf"));
        // After its first report of the selected device the thread asks to be ended.
        QTRY_VERIFY_WITH_TIMEOUT(p.Console().contains("Communication Stopped"), kBound);
        QVERIFY(p.Console().contains(QStringLiteral("Vok 1: Synctest")));
        QTRY_COMPARE_WITH_TIMEOUT(p.Status(), ConnectionStatus::NotConnected, kBound);
        QCOMPARE(p.Frame().ToolbarImage(6), int(kImageNotConnected));
        // The next check is a new start from the toolbar.
        p.Frame().OnCommand(kCmdConnection);
        QTRY_COMPARE_WITH_TIMEOUT(p.Console().count("Communication Stopped"), 2, kBound);
    }

    void serialPortChoiceStartsTheConnection() {
        auto pty = platform::OpenPtyPair();
        if (!pty) QSKIP("no pseudo-terminal");
        Program p;
        p.app->Doc().settings.serialPort = "/nonexistent/tty";
        QVERIFY(p.Frame().Project().OpenProjectFile("/tmp/plant/VokCfg.inf"));
        // The port does not open: the thread ends by itself.
        QTRY_VERIFY_WITH_TIMEOUT(p.Console().contains("Serial Communication aborted on "
                                                      "/nonexistent/tty"),
                                 kBound);
        QTRY_COMPARE_WITH_TIMEOUT(p.Status(), ConnectionStatus::NotConnected, kBound);

        const QString path = QString::fromStdString(pty->slavePath);
        p.ui.ports = {path};
        p.Frame().OnCommand(kCmdSerialPort);
        QCOMPARE(p.app->Doc().settings.serialPort, pty->slavePath);
        QTRY_VERIFY_WITH_TIMEOUT(p.Console().contains("Serial Communication started on " + path),
                                 kBound);
        QTRY_COMPARE_WITH_TIMEOUT(p.Frame().ToolbarImage(6), int(kImageConnected), kBound);
        QVERIFY(p.Status() != ConnectionStatus::NotConnected);

        // The end of the program ends the thread before the project closes.
        QVERIFY(p.Frame().close());
        QVERIFY(!p.app->Doc().TablesCreated());
        QCOMPARE(AppSettings().GetSetting("SerialPort"), path);
    }
};

QTEST_MAIN(MainFrameCommTest)
#include "main_frame_comm_test.moc"
