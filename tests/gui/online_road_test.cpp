// The online views and the vehicle commands with the real communication thread against
// trovana-sim over loopback UDP: each view shows what the simulated device reports, follows a
// moving vehicle and the counters, and its requests stop when it is left; each vehicle command
// reaches the device once.
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <chrono>
#include <memory>

#include "app/app_settings.h"
#include "app/command_ids.h"
#include "app/main_frame.h"
#include "app/storage_project_files.h"
#include "app/trovana_app.h"
#include "comm/comm_handle.h"
#include "comm/state_decode_vehicle.h"
#include "dialogs/carrier_display_dlg.h"
#include "dialogs/ikb_view_dlg.h"
#include "dialogs/lmod_view_dlg.h"
#include "dialogs/meld_fz_dlg.h"
#include "dialogs/number_input_dlgs.h"
#include "gui_test_support.h"
#include "guikit/qt_owned.h"
#include "loopback_plant.h"
#include "process.h"
#include "test_support.h"
#include "when_modal.h"

using namespace trovana;
using namespace trovana::testing;
using namespace std::chrono_literals;

namespace {

constexpr int kBase = 150;     // device n on 127.0.0.(150 + n)
constexpr int kBound = 20000;  // ms; every wait ends as soon as its condition holds

struct Plant : LoopbackPlant {
    Plant() : LoopbackPlant(kBase) {}
    // Device 2's count of requests of one kind; -1 when the simulator does not say.
    long Requests(const std::string& kind) { return LoopbackPlant::Requests(2, kind); }
    // The count stays where it is once the view has gone, while the device answers request
    // after request of the others (one may have been under way).
    bool RequestsStopped(const std::string& kind) {
        return LoopbackPlant::RequestsStopped(2, kind);
    }
};

struct Program : ScriptedProgram<ScriptedUi> {
    void OpenOnDevice2(const std::string& main) {
        QVERIFY(Frame().Project().OpenProjectFile(main));
        ui.devices = {2};
        Frame().OnCommand(kCmdSelectDevice);
        WaitOnline();
    }
    // The commands need the connection "ONLINE"; on a busy machine a late reply may take it
    // "OFFLINE" for a moment.
    void WaitOnline() {
        QTRY_COMPARE_WITH_TIMEOUT(app->Session().Status(), ConnectionStatus::Online, kBound);
        Frame().RefreshUi();
    }
};

// Opens a view through its number dialog and runs `watch` on it before leaving it with Escape.
template <typename Input, typename View>
bool WatchView(CMainFrame& frame, int command, std::initializer_list<const char*> numbers,
               std::function<void(View&)> watch) {
    bool opened = false;
    WhenModal<Input>([&](Input& d) {
        size_t i = 0;
        for (const char* n : numbers)
            d.Field(i++)->setText(QString::fromLatin1(n));
        WhenModal<View>([&](View& v) {
            opened = true;
            watch(v);
            QTest::keyClick(&v, Qt::Key_Escape);
        });
        d.accept();
    });
    frame.OnCommand(command);
    return opened;
}

unsigned HexByte(const QString& text) {
    return text.left(2).toUInt(nullptr, 16);
}

}  // namespace

class OnlineRoadTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void initTestCase() { QVERIFY(LoadGerman()); }

    void viewsFollowTheDevice() {
        Plant plant;
        QVERIFY(plant.Start());
        Program p;
        p.OpenOnDevice2(plant.copy.Main());
        if (QTest::currentTestFailed()) return;
        unsigned bits = 0;
        {
            auto m = p.app->Doc().LockModel();
            bits = m.glob().positionBits;
        }

        QVERIFY(plant.sim.Command("drive 2 5 2000").value_or("").starts_with("OK"));
        QString moving;
        QString stopped;
        QString simPosition;
        p.WaitOnline();
        QVERIFY((WatchView<CEingabeFzNr, CDialogCarrierDisplay>(
            p.Frame(), kCmdVehicleView, {"5", "0"}, [&](CDialogCarrierDisplay& v) {
                QTRY_COMPARE_WITH_TIMEOUT(v.FieldText("Fahrzeug Nr"), QStringLiteral("  5"),
                                          kBound);
                moving = v.FieldText("Position Akt");
                // The vehicle drives on: the view follows.
                QTRY_VERIFY_WITH_TIMEOUT(v.FieldText("Position Akt") != moving, kBound);
                // The decoded raw position agrees with the raw bytes shown beside it (all read
                // from one record: no record is taken in between).
                QCOMPARE(v.FieldText("Raw Position").trimmed().toUInt(),
                         DecodePosition(HexByte(v.FieldText("Raw Byte 1")),
                                        HexByte(v.FieldText("Raw Byte 2")),
                                        HexByte(v.FieldText("Raw Byte 3")), bits));
                // Stopped, the view settles on the device's own position.
                QVERIFY(plant.sim.Command("stop-drive 2 5").value_or("").starts_with("OK"));
                const std::string where = plant.sim.Command("vehicle 2 5").value_or("");
                const size_t at = where.find("position ");
                QVERIFY(at != std::string::npos);
                simPosition = QString::number(std::atol(where.c_str() + at + 9));
                QTRY_COMPARE_WITH_TIMEOUT(v.FieldText("Position Akt").trimmed(), simPosition,
                                          kBound);
                QTRY_COMPARE_WITH_TIMEOUT(v.FieldText("Raw Position").trimmed(), simPosition,
                                          kBound);
                stopped = v.Age()->text();
            })));
        QVERIFY(stopped.startsWith(QStringLiteral("letzter Datensatz vor ")));
        QVERIFY(plant.RequestsStopped("vehicle"));

        QVERIFY((
            WatchView<CEingabeIkb, CIkbViewDlg>(p.Frame(), kCmdIkbView, {"1"}, [&](CIkbViewDlg& v) {
                QTRY_VERIFY_WITH_TIMEOUT(v.CounterText() != QStringLiteral("0"), kBound);
                const QString first = v.CounterText();
                QTRY_VERIFY_WITH_TIMEOUT(v.CounterText() != first, kBound);
                // The selected device is the local side.
                QVERIFY2(v.List()->Cell(0, 2).startsWith(QStringLiteral(" 2_")),
                         qPrintable(v.List()->Cell(0, 2)));
            })));
        QVERIFY(plant.RequestsStopped("ikb"));

        p.WaitOnline();
        QVERIFY((WatchView<CEingabeMdlNr, CLModViewDlg>(
            p.Frame(), kCmdModuleView, {"1"}, [&](CLModViewDlg& v) {
                QTRY_VERIFY_WITH_TIMEOUT(v.FieldText("Modul Nr.") == QStringLiteral(" 1"), kBound);
                const QString first = v.FieldText("Cnt");
                QTRY_VERIFY_WITH_TIMEOUT(v.FieldText("Cnt") != first, kBound);
            })));
        QVERIFY(plant.RequestsStopped("module"));
        QVERIFY(p.Frame().close());
    }

    void vehicleCommandsGoOutOnce() {
        Plant plant;
        QVERIFY(plant.Start());
        Program p;
        p.OpenOnDevice2(plant.copy.Main());
        if (QTest::currentTestFailed()) return;
        const auto command = [&p](int c, const char* number) {
            p.WaitOnline();
            WhenModal<CMeldeFz>([number](CMeldeFz& d) {
                d.Field()->setText(QString::fromLatin1(number));
                d.OkButton()->click();
            });
            p.Frame().OnCommand(c);
        };
        // Two stored at once go out as two requests.
        command(kCmdLoginSoft, "7");
        command(kCmdLogoutHard, "8");
        QTRY_COMPARE_WITH_TIMEOUT(plant.Requests("login-soft"), 1L, kBound);
        QTRY_COMPARE_WITH_TIMEOUT(plant.Requests("logout-hard"), 1L, kBound);
        // ... and only once each, while the device answers request after request.
        QVERIFY(plant.AskedBeyond(2, plant.LoopbackPlant::Requests(2), 20));
        QCOMPARE(plant.Requests("login-soft"), 1L);
        QCOMPARE(plant.Requests("logout-hard"), 1L);
        QCOMPARE(plant.Requests("login-hard"), 0L);
        QVERIFY(p.Frame().close());
    }
};

QTEST_MAIN(OnlineRoadTest)
#include "online_road_test.moc"
