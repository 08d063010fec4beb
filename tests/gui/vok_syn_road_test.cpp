// The synchronisation dialog against trovana-sim over loopback UDP with the real communication
// thread: a run over two devices whose tables differ brings both into step and tells its
// progress in the dialog; a stop in the middle of a run ends it, and the connection goes on and
// takes the next run; a silent device is named at the end, in both kinds of run.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <chrono>
#include <memory>

#include "app/app_settings.h"
#include "app/command_ids.h"
#include "app/main_frame.h"
#include "app/storage_project_files.h"
#include "app/trovana_app.h"
#include "comm/comm_handle.h"
#include "dialogs/vok_syn_dlg.h"
#include "gui_test_support.h"
#include "guikit/model_events.h"
#include "loopback_plant.h"
#include "process.h"
#include "test_support.h"

using namespace trovana;
using namespace trovana::testing;
using namespace std::chrono_literals;

namespace {

constexpr int kBase = 120;     // device n on 127.0.0.(120 + n)
constexpr int kBound = 20000;  // ms; every wait ends as soon as its condition holds

struct Plant : LoopbackPlant {
    Plant() : LoopbackPlant(kBase) {}
    bool Change(int device, int table) {
        return Ask("change " + std::to_string(device) + " " + std::to_string(table))
            .starts_with("OK");
    }
};

using Program = ScriptedProgram<ScriptedUi>;

// Chooses the devices in the open dialog and presses "Synchronisieren".
void SynchroniseDevices(CVokSyn& d, std::initializer_list<int> devices) {
    d.RemoveAll();
    for (int device : devices) {
        const int at = d.AvailableTexts().indexOf(QStringLiteral("Vok %1").arg(device));
        d.Remember(at);
        d.Add();
    }
    d.Synchronise();
}

bool WaitForText(CVokSyn& d, const QString& text) {
    return QTest::qWaitFor([&] { return d.ProgressLabel()->text() == text; }, kBound);
}

}  // namespace

class VokSynRoadTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void initTestCase() { QVERIFY(LoadGerman()); }

    void aRunBringsTwoDevicesIntoStepAndAStopLeavesTheConnectionUsable() {
        Plant plant;
        QVERIFY(plant.Start());
        const std::string table5 = plant.Table(1, 5);
        const std::string table10 = plant.Table(2, 10);
        QVERIFY(!table5.empty());
        Program p;
        QVERIFY(p.Frame().Project().OpenProjectFile(plant.copy.Main()));
        QTRY_COMPARE_WITH_TIMEOUT(p.Status(), ConnectionStatus::Online, kBound);
        QVERIFY(plant.Change(1, 5));
        QVERIFY(plant.Change(2, 5));
        QVERIFY(plant.Change(2, 10));
        QVERIFY(plant.Table(1, 5) != table5);

        QStringList seen;
        bool finished = false;
        bool stopped = false;
        bool againFinished = false;
        ConnectionStatus afterStop = ConnectionStatus::Offline;
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<CVokSyn*>(QApplication::activeModalWidget());
            if (d == nullptr) return;
            // Every text the label shows, as it is set: a run on a fast machine passes its steps
            // quicker than a look at the label now and then would see them.
            const auto record =
                QObject::connect(&p.Frame().Events(), &ModelEvents::syncProgress, d, [&seen, d] {
                    const QString t = d->ProgressLabel()->text();
                    if (seen.isEmpty() || seen.last() != t) seen << t;
                });
            SynchroniseDevices(*d, {1, 2});
            finished = QTest::qWaitFor(
                [&] {
                    return d->ProgressLabel()->text() == QStringLiteral("Synchronisation beendet");
                },
                kBound);
            QObject::disconnect(record);
            // Device 1 answers late and has tables to take: Stop while the run is at it.
            (void)plant.Ask("slow 1 150");
            for (int t : {5, 10, 11, 12})
                (void)plant.Change(1, t);
            SynchroniseDevices(*d, {1, 2});
            if (QTest::qWaitFor([&] { return d->ProgressLabel()->text().contains("gesendet"); },
                                kBound))
                QTest::mouseClick(d->StopButton(), Qt::LeftButton);
            stopped = WaitForText(*d, QStringLiteral("Synchronisation angehalten"));
            // The polling goes on after the stop: a few more requests answered.
            const auto asked = [&] { return plant.Requests(1) + plant.Requests(2); };
            const long before = asked();
            if (QTest::qWaitFor([&] { return asked() >= before + 5; }, kBound))
                afterStop = p.Status();
            // The connection goes on: the next run completes.
            (void)plant.Ask("slow 1 0");
            SynchroniseDevices(*d, {1});
            againFinished = WaitForText(*d, QStringLiteral("Synchronisation beendet"));
            d->reject();
        });
        p.Frame().OnCommand(kCmdSync);
        QVERIFY2(finished, qPrintable(seen.join(" | ")));
        // Both devices were told, table by table (the vehicle-type tables are always sent).
        const QString told = seen.join('\n');
        QVERIFY2(told.contains(QStringLiteral("Vok 1 (1 von 2): Tabelle")), qPrintable(told));
        QVERIFY2(told.contains(QStringLiteral("Vok 2 (2 von 2): Tabelle")), qPrintable(told));
        QVERIFY(stopped);
        QCOMPARE(afterStop, ConnectionStatus::Online);
        QVERIFY(againFinished);
        QCOMPARE(plant.Table(1, 5), table5);
        QCOMPARE(plant.Table(2, 5), table5);
        QCOMPARE(plant.Table(2, 10), table10);
        QCOMPARE(plant.Table(1, 12), plant.Table(2, 12));
        QVERIFY(p.Frame().close());
    }

    // Device 3 answers nothing: the end of the run names it and the bar stays short of full,
    // one device after the other and all at once alike.
    void aSilentDeviceIsNamedAtTheEnd() {
        Plant plant;
        QVERIFY(plant.Start());
        Program p;
        QVERIFY(p.Frame().Project().OpenProjectFile(plant.copy.Main()));
        QTRY_COMPARE_WITH_TIMEOUT(p.Status(), ConnectionStatus::Online, kBound);
        QVERIFY(plant.Change(2, 5));
        QVERIFY(plant.Ask("silent 3 on").starts_with("OK"));
        const QString expected = QStringLiteral("Synchronisation beendet: Vok 3 nicht erreicht");
        QStringList ends;
        QList<int> values;
        int maximum = 0;
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<CVokSyn*>(QApplication::activeModalWidget());
            if (d == nullptr) return;
            for (const bool parallel : {false, true}) {
                if (d->ParallelSwitch()->isChecked() != parallel)
                    QTest::mouseClick(d->ParallelSwitch(), Qt::LeftButton);
                d->ProgressLabel()->clear();
                SynchroniseDevices(*d, {2, 3});
                (void)QTest::qWaitFor(
                    [&] { return d->ProgressLabel()->text().startsWith("Synchronisation"); },
                    kBound);
                ends << d->ProgressLabel()->text();
                values << d->ProgressBar()->value();
                maximum = d->ProgressBar()->maximum();
            }
            d->reject();
        });
        p.Frame().OnCommand(kCmdSync);
        QCOMPARE(ends, (QStringList{expected, expected}));
        QCOMPARE(maximum, 200);
        QCOMPARE(values, (QList<int>{100, 100}));
        QVERIFY(p.Frame().close());
    }
};

QTEST_MAIN(VokSynRoadTest)
#include "vok_syn_road_test.moc"
