// The connection status the main window shows, with the real communication thread against
// trovana-sim over loopback UDP: a device that has no IKB address is reached by nothing, so
// neither it nor its IKB module is shown as connected.
#include <QtTest>
#include <chrono>

#include "app/command_ids.h"
#include "app/main_frame.h"
#include "gui_test_support.h"
#include "loopback_plant.h"
#include "views/console_view.h"

using namespace trovana;
using namespace trovana::testing;
using namespace std::chrono_literals;

namespace {

constexpr int kBase = 170;     // device n on 127.0.0.(170 + n)
constexpr int kBound = 20000;  // ms; every wait ends as soon as its condition holds

}  // namespace

class ConnectionStatusRoadTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void initTestCase() { QVERIFY(LoadGerman()); }

    void aDeviceWithoutAddressIsNotShownOnline() {
        LoopbackPlant plant(kBase);
        QVERIFY(plant.Start());
        ScriptedProgram<ScriptedUi> p;
        QVERIFY(p.Frame().Project().OpenProjectFile(plant.copy.Main()));
        p.ui.devices = {1};
        p.Frame().OnCommand(kCmdSelectDevice);
        const auto panes = [&] {
            p.Frame().RefreshUi();
            return QStringList{p.Frame().PaneText(2), p.Frame().PaneText(3).trimmed()};
        };
        QTRY_COMPARE_WITH_TIMEOUT(
            panes(), (QStringList{"TCP IKB connected              ", "ONLINE"}), kBound);

        // Device 2 is taken off the address list, then chosen.
        p.app->Doc().ikbAddresses.Remove(2);
        p.ui.devices = {2};
        p.Frame().OnCommand(kCmdSelectDevice);
        QTRY_COMPARE_WITH_TIMEOUT(
            panes(), (QStringList{"TCP IKB not connected           ", "OFFLINE"}), kBound);
        const QString line = QStringLiteral("Vok 2 has no IKB address: nothing is sent to it");
        QTRY_COMPARE_WITH_TIMEOUT(p.Frame().Console()->toPlainText().count(line), 1, kBound);
        // Several passes later the console has said it once, and the device was sent nothing.
        QTest::qWait(800);
        QCOMPARE(p.Frame().Console()->toPlainText().count(line), 1);
        QCOMPARE(plant.Ask("requests 2 read-list"), "OK device 2 requests read-list 0");
        QCOMPARE(panes().at(1), QStringLiteral("OFFLINE"));
        QVERIFY(p.Frame().close());
    }
};

QTEST_MAIN(ConnectionStatusRoadTest)
#include "connection_status_road_test.moc"
