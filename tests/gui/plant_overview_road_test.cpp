// The plant overview against trovana-sim over loopback UDP with the real communication thread:
// a plant of 22 devices, one with a table changed inside the device and one silent. A sweep
// stops on the stop button; a click on the sweep button gives the three kinds of row; a parallel
// synchronisation run started from the overview's second button brings every row into step without
// another sweep.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <chrono>
#include <map>

#include "app/command_ids.h"
#include "app/main_frame.h"
#include "dialogs/vok_syn_dlg.h"
#include "gui_test_support.h"
#include "loopback_plant.h"
#include "text/text_source.h"
#include "udp_plant.h"
#include "views/plant_overview_model.h"
#include "views/plant_overview_view.h"
#include "views/splitter_wnd.h"

using namespace trovana;
using namespace trovana::testing;
using namespace std::chrono_literals;

namespace {

constexpr unsigned kDevices = 22;
constexpr uint8_t kBase = 160;  // device n on 127.0.0.(160 + n)
constexpr int kBound = 30000;   // ms; every wait ends as soon as its condition holds

using Program = ScriptedProgram<ScriptedUi>;

// The cells of the device's row as the list shows them, joined by " | ".
QString RowText(CAnlagenUebersicht& view, unsigned device) {
    const QAbstractItemModel* m = view.List()->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        if (m->index(r, 0).data().toString() != QString::number(device)) continue;
        QStringList cells;
        for (int c = 1; c < 4; ++c)
            cells << m->index(r, c).data(Qt::AccessibleTextRole).toString();
        return cells.join(QStringLiteral(" | "));
    }
    return {};
}

std::map<unsigned, QString> Rows(CAnlagenUebersicht& view) {
    std::map<unsigned, QString> rows;
    for (unsigned d = 1; d <= kDevices; ++d)
        rows[d] = RowText(view, d);
    return rows;
}

std::map<unsigned, QString> Expected(const QString& five, const QString& nine) {
    std::map<unsigned, QString> rows;
    for (unsigned d = 1; d <= kDevices; ++d)
        rows[d] = QStringLiteral("ONLINE | stimmen überein | ");
    rows[5] = five;
    rows[9] = nine;
    return rows;
}

QString Show(const std::map<unsigned, QString>& rows) {
    QStringList out;
    for (const auto& [d, text] : rows)
        out << QStringLiteral("%1: %2").arg(d).arg(text);
    return out.join('\n');
}

}  // namespace

class PlantOverviewRoadTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void initTestCase() { QVERIFY(LoadGerman()); }

    void aSweepShowsTheThreeKindsOfRowAndARunBringsThemIntoStep() {
        TempDir dir;
        const uint16_t port = FreeUdpPort();
        QVERIFY(WriteUdpPlant(dir.Path(), kDevices, port, kBase));
        const std::string main = (dir.Path() / "Plant.inf").string();
        SimProcess sim;
        QVERIFY(sim.Start(
            {"--udp", "--project", main, "--port", std::to_string(port), "--seconds", "180"}, 10s));
        QVERIFY(sim.Command("change 5 22").value_or("").starts_with("OK"));
        QVERIFY(sim.Command("silent 9 on").value_or("").starts_with("OK"));

        Program p;
        QVERIFY(p.Frame().Project().OpenProjectFile(main));
        QTRY_COMPARE_WITH_TIMEOUT(p.Status(), ConnectionStatus::Online, kBound);
        p.Frame().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&p.Frame()));
        QTest::keyClick(&p.Frame(), Qt::Key_F8);
        ST_SplitterWnd* splitter = p.Frame().Splitter();
        QCOMPARE(splitter->CurrentView(), p.Frame().PlantViewIndex());
        auto* view = qobject_cast<CAnlagenUebersicht*>(splitter->View(p.Frame().PlantViewIndex()));
        QVERIFY(view != nullptr);
        QCOMPARE(view->List()->model()->rowCount(), static_cast<int>(kDevices));
        QCOMPARE(RowText(*view, 12), QStringLiteral("noch nicht geprüft |  | "));

        // A sweep stopped on its way: the silent device holds it up long enough.
        QTRY_VERIFY_WITH_TIMEOUT(view->SweepButton()->isEnabled(), kBound);
        QTest::mouseClick(view->SweepButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(view->StopButton()->isEnabled(), kBound);
        QTest::mouseClick(view->StopButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(
            view->ProgressLabel()->text().startsWith(QStringLiteral("Prüfung angehalten: ")),
            kBound);
        QVERIFY(view->ProgressLabel()->text().endsWith(QStringLiteral(" von 22 Vok geprüft")));
        QVERIFY(view->Progress()->value() < static_cast<int>(kDevices));

        QTRY_VERIFY_WITH_TIMEOUT(view->SweepButton()->isEnabled(), kBound);
        QTest::mouseClick(view->SweepButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(view->ProgressLabel()->text(),
                                  QStringLiteral("Prüfung beendet: 22 Vok geprüft"), kBound);
        const auto swept = Rows(*view);
        QVERIFY2(swept == Expected(QStringLiteral("ONLINE | 1 abweichend | 22"),
                                   QStringLiteral("OFFLINE | unbekannt | ")),
                 qPrintable(Show(swept)));
        QCOMPARE(view->Progress()->value(), static_cast<int>(kDevices));
        QCOMPARE(view->DevicesToSynchronise(), (std::vector<unsigned>{5, 9}));
        // When each device was seen by the sweep, to tell a later sweep from the run.
        std::map<unsigned, std::chrono::system_clock::time_point> seen;
        for (int r = 0; r < view->Model()->rowCount(); ++r)
            seen[view->Model()->Row(r).device] = view->Model()->Row(r).checked;

        // Device 9 answers again; the run goes over the two devices the overview chose.
        QVERIFY(sim.Command("silent 9 off").value_or("").starts_with("OK"));
        QStringList chosen;
        QString end;
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<CVokSyn*>(QApplication::activeModalWidget());
            if (d == nullptr) return;
            chosen = d->ChosenTexts();
            if (!d->ParallelSwitch()->isChecked())
                QTest::mouseClick(d->ParallelSwitch(), Qt::LeftButton);
            QTest::mouseClick(d->SyncButton(), Qt::LeftButton);
            (void)QTest::qWaitFor(
                [&] { return d->ProgressLabel()->text().startsWith("Synchronisation "); }, kBound);
            end = d->ProgressLabel()->text();
            QTest::keyClick(d, Qt::Key_Escape);
        });
        QTRY_VERIFY_WITH_TIMEOUT(view->SyncButton()->isEnabled(), kBound);
        QTest::mouseClick(view->SyncButton(), Qt::LeftButton);
        QCOMPARE(chosen, (QStringList{QStringLiteral("Vok 5"), QStringLiteral("Vok 9")}));
        QCOMPARE(end, QStringLiteral("Synchronisation beendet"));
        const auto inStep = Expected(QStringLiteral("ONLINE | stimmen überein | "),
                                     QStringLiteral("ONLINE | stimmen überein | "));
        (void)QTest::qWaitFor([&] { return Rows(*view) == inStep; }, kBound);
        const auto after = Rows(*view);
        QVERIFY2(after == inStep, qPrintable(Show(after)));
        // No new sweep: the devices outside the run keep the time the sweep saw them.
        for (int r = 0; r < view->Model()->rowCount(); ++r) {
            const PlantRow& row = view->Model()->Row(r);
            if (row.device == 5 || row.device == 9 || row.device == 1) continue;
            QVERIFY2(row.checked == seen[row.device], qPrintable(QString::number(row.device)));
        }
        QCOMPARE(view->ProgressLabel()->text(), QStringLiteral("Prüfung beendet: 22 Vok geprüft"));
        QVERIFY(view->DevicesToSynchronise().empty());
        QVERIFY(p.Frame().close());
    }

    // Enter on a row selects its device as the device selection does and shows its table
    // status view.
    void enterOnARowSelectsItsDevice() {
        TempDir dir;
        QVERIFY(WriteUdpPlant(dir.Path(), 4, FreeUdpPort(), kBase));
        Program p(false);
        QVERIFY(p.Frame().Project().OpenProjectFile((dir.Path() / "Plant.inf").string()));
        QVERIFY(QTest::qWaitForWindowActive(&p.Frame()));
        // F8 gives the keys to the list, which starts at the selected device (the first row).
        QTest::keyClick(&p.Frame(), Qt::Key_F8);
        auto* view = qobject_cast<CAnlagenUebersicht*>(
            p.Frame().Splitter()->View(p.Frame().PlantViewIndex()));
        QVERIFY(view != nullptr);
        QTRY_COMPARE(QApplication::focusWidget(), view->List());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(p.app->Shared().selectedDevice.load(), 3u);
        QCOMPARE(p.Frame().DeviceIndicator(), QStringLiteral("Vok : 3"));
        QCOMPARE(p.Frame().Splitter()->CurrentView(), p.Frame().StatusViewIndex());
        QVERIFY(p.Frame().Console()->toPlainText().contains(
            QString::fromStdString(Texts().Text("GetTableComStatus", 0))));
        p.Frame().OnCommand(kCmdPlantView);
        const QRect cell = view->List()->visualRect(view->List()->model()->index(1, 2));
        QTest::mouseClick(view->List()->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(view->List()->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(p.app->Shared().selectedDevice.load(), 2u);
        QCOMPARE(p.Frame().Splitter()->CurrentView(), p.Frame().StatusViewIndex());
        QVERIFY(p.Frame().close());
    }
};

QTEST_MAIN(PlantOverviewRoadTest)
#include "plant_overview_road_test.moc"
