// The layout of one device as a person edits it in the main window: the demo plant, device 2,
// F5, a longer segment, a new segment with its description, an IKB coupling changed, applied,
// downloaded to trovana-sim over loopback UDP, saved and opened again. Also the layout lock
// against the main window's commands, and the questions that keep unapplied edits when the
// device changes or the program ends.
#include <QLineEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QtTest>
#include <chrono>
#include <memory>

#include "app/app_settings.h"
#include "app/command_ids.h"
#include "app/main_frame.h"
#include "app/storage_project_files.h"
#include "app/trovana_app.h"
#include "comm/comm_handle.h"
#include "gui_test_support.h"
#include "guikit/qt_text.h"
#include "loopback_plant.h"
#include "model/document.h"
#include "process.h"
#include "test_support.h"
#include "views/anlage_tabelle_list.h"
#include "views/anlage_tabelle_model.h"
#include "views/anlage_tabelle_view.h"
#include "views/help_window.h"
#include "views/splitter_wnd.h"

using namespace trovana;
using namespace trovana::testing;
using namespace std::chrono_literals;

namespace {

constexpr int kBase = 140;     // device n on 127.0.0.(140 + n)
constexpr int kBound = 20000;  // ms; every wait ends as soon as its condition holds

struct Plant : LoopbackPlant {
    Plant() : LoopbackPlant(kBase) {}
};

struct Program : ScriptedProgram<ScriptedUi> {
    explicit Program(bool withComm) : ScriptedProgram(withComm) {}
    CAnlageTabelleView* View() {
        return qobject_cast<CAnlageTabelleView*>(
            Frame().Splitter()->View(Frame().LayoutViewIndex()));
    }
    QString Seg(int r, int c) {
        return View()->Model(LayoutList::Segments)->index(r, c).data().toString();
    }
    // Open the demo plant, select device 2 (F7) and show the layout view (F5).
    void OpenOnDevice2(const std::string& main) {
        QVERIFY(Frame().Project().OpenProjectFile(main));
        ui.devices = {2};
        Frame().OnCommand(kCmdSelectDevice);
        QVERIFY(Frame().Action(kCmdLayoutView)->isEnabled());
        Frame().OnCommand(kCmdLayoutView);
        QCOMPARE(Frame().Splitter()->CurrentView(), Frame().LayoutViewIndex());
        QCOMPARE(View()->ShownDevice(), 2u);
    }
    void Type(LayoutList list, int r, int c, const QString& text) {
        CListTabelleAnlage* l = View()->List(list);
        l->PlaceCursor(r, c);
        QTest::keyClicks(l, text.left(1));
        QVERIFY(l->CellEditor());
        QTest::keyClicks(l->CellEditor(), text.mid(1));
        QTest::keyClick(l->CellEditor(), Qt::Key_Return);
    }
    std::string Stored(unsigned t, unsigned d) {
        auto m = Doc().LockModel();
        const CTabPrj* tab = m.Table(t, d, 0);
        std::string hex;
        for (uint8_t b : tab->Data()) {
            if (!hex.empty()) hex += ' ';
            hex += FormatText("%02X", {b});
        }
        return hex;
    }
    std::vector<uint8_t> Bytes(unsigned t, unsigned d) {
        auto m = Doc().LockModel();
        const auto data = m.Table(t, d, 0)->Data();
        return {data.begin(), data.end()};
    }
};

std::vector<uint8_t> Slice(const std::vector<uint8_t>& v, size_t from, size_t n) {
    return {v.begin() + static_cast<long>(from), v.begin() + static_cast<long>(from + n)};
}

}  // namespace

class LayoutRoadTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void initTestCase() { QVERIFY(LoadGerman()); }

    void editApplyDownloadAndReopen() {
        Plant plant;
        QVERIFY(plant.Start());
        Program p(true);
        p.OpenOnDevice2(plant.copy.Main());
        if (QTest::currentTestFailed()) return;
        QCOMPARE(p.Seg(1, 15), QStringLiteral("Gerade"));
        // "Hilfe" opens the help at the layout view's topic.
        QTest::mouseClick(p.View()->HelpButton(), Qt::LeftButton);
        QCOMPARE(p.Frame().Help()->Browser()->source().fragment(), QStringLiteral("4096"));

        // Segment 2 (1100 .. 5099) ends at 5199.
        p.Type(LayoutList::Segments, 1, 3, "5199");
        QCOMPARE(p.Seg(1, 16), QStringLiteral("  4100"));
        // A new segment after the last one, with its description.
        int last = 0;
        while (p.Seg(last + 1, 1) != QStringLiteral("---"))
            ++last;
        const int fresh = last + 1;
        const int end = p.Seg(last, 3).toInt();
        p.ui.answers = {MsgAnswer::Yes, MsgAnswer::No, MsgAnswer::No};
        p.View()->List(LayoutList::Segments)->PlaceCursor(fresh, 1);
        p.View()->InsertRows();
        p.Frame().RefreshUi();
        QVERIFY(!p.Frame().Action(kCmdSelectDevice)->isEnabled());
        p.Type(LayoutList::Segments, fresh, 1, "290");
        p.Type(LayoutList::Segments, fresh, 2, QString::number(end + 1));
        p.Type(LayoutList::Segments, fresh, 3, QString::number(end + 500));
        p.Type(LayoutList::Segments, fresh, 15, "Neues Ende");
        // IKB coupling 1 gets the address 77.
        p.Type(LayoutList::Couplings, 0, 1, "77");

        p.ui.answers = {MsgAnswer::Yes, MsgAnswer::No};  // apply; store despite findings
        QTest::mouseClick(p.View()->OkButton(), Qt::LeftButton);
        QVERIFY(!p.View()->HasUnappliedChanges());
        p.Frame().RefreshUi();
        QVERIFY(p.Frame().Action(kCmdSelectDevice)->isEnabled());
        // The bytes the layout encoding gives for the two rows and the coupling.
        const std::vector<uint8_t> block = p.Bytes(21, 2);
        QCOMPARE(Slice(block, 16 + 9, 3), (std::vector<uint8_t>{0x00, 0x14, 0x4F}));  // 5199
        const size_t at = 16 * static_cast<size_t>(fresh);
        const auto b = static_cast<uint32_t>(end + 1);
        const auto e = static_cast<uint32_t>(end + 500);
        QCOMPARE(Slice(block, at, 16),
                 (std::vector<uint8_t>{0x01, 0x22, 0, 0, 0, 0, uint8_t(b >> 16), uint8_t(b >> 8),
                                       uint8_t(b), uint8_t(e >> 16), uint8_t(e >> 8), uint8_t(e), 0,
                                       0, 0, 0}));
        QCOMPARE(p.Bytes(0, 2)[108], uint8_t{77});

        QTRY_COMPARE_WITH_TIMEOUT(p.app->Session().Status(), ConnectionStatus::Online, kBound);
        p.ui.answers = {MsgAnswer::Yes};  // "Daten zum Vok senden ?"
        p.Frame().OnCommand(kCmdDownloadRelease);
        QVERIFY(p.app->Shared().downloadRelease);
        const std::string projectBlock = p.Stored(21, 2);
        const std::string projectParam = p.Stored(0, 2);
        QTRY_COMPARE_WITH_TIMEOUT(plant.Table(2, 21), projectBlock, kBound);
        QTRY_COMPARE_WITH_TIMEOUT(plant.Table(2, 0), projectParam, kBound);

        p.Frame().OnCommand(kCmdSaveProject);
        QVERIFY(!p.Doc().IsModified());
        p.Frame().OnCommand(kCmdCloseProject);
        QVERIFY(!p.Doc().TablesCreated());
        QCOMPARE(p.View()->Model(LayoutList::Segments)->rowCount(), 0);
        p.OpenOnDevice2(plant.copy.Main());
        QCOMPARE(p.Seg(1, 3), QStringLiteral("5199"));
        QCOMPARE(p.Seg(fresh, 1), QStringLiteral("290"));
        QCOMPARE(p.Seg(fresh, 15), QStringLiteral("Neues Ende"));
        QCOMPARE(p.Seg(1, 15), QStringLiteral("Gerade"));
        QCOMPARE(p.View()->Model(LayoutList::Couplings)->index(0, 1).data().toString(),
                 QStringLiteral("77"));
        QVERIFY(p.Frame().close());
    }

    void theLockRefusesCommandsUntilApplyOrDiscard() {
        DemoCopy copy;
        Program p(false);
        p.OpenOnDevice2(copy.Main());
        if (QTest::currentTestFailed()) return;
        p.ui.answers = {MsgAnswer::Yes, MsgAnswer::No, MsgAnswer::No};
        p.View()->List(LayoutList::Segments)->PlaceCursor(2, 1);
        p.View()->DeleteRows();
        QVERIFY(p.View()->LayoutLock());
        p.Frame().RefreshUi();
        for (int command :
             {kCmdSelectDevice, kCmdDownloadRelease, kCmdUploadRelease, kCmdAutosyncRelease})
            QVERIFY2(!p.Frame().Action(command)->isEnabled(), qPrintable(QString::number(command)));
        for (int command : {kCmdSaveProject, kCmdStatusView, kCmdLayoutView, kCmdProjectSettings}) {
            const int before = p.ui.blocked;
            p.ui.answers = {MsgAnswer::No};  // F4 first offers to apply: not now
            p.Frame().OnCommand(command);
            QVERIFY2(p.ui.blocked == before + 1, qPrintable(QString::number(command)));
            QCOMPARE(p.Frame().Splitter()->CurrentView(), p.Frame().LayoutViewIndex());
        }
        // Quitting asks; Cancel keeps the program and the edits.
        p.ui.asked.clear();
        p.ui.answers = {MsgAnswer::Cancel};
        QVERIFY(!p.Frame().close());
        QCOMPARE(p.ui.AskedTexts(), QStringList{"Möchten sie die Änderungen speichern ?"});
        QVERIFY(p.View()->LayoutLock());
        // Applied, the commands work again.
        p.ui.answers = {MsgAnswer::Yes, MsgAnswer::No};
        QVERIFY(p.View()->ApplyChanges(true));
        p.Frame().RefreshUi();
        QVERIFY(p.Frame().Action(kCmdSelectDevice)->isEnabled());
        p.Frame().OnCommand(kCmdStatusView);
        QCOMPARE(p.Frame().Splitter()->CurrentView(), p.Frame().StatusViewIndex());

        // Discarded at the quit question, the program ends after the save question.
        p.Frame().OnCommand(kCmdLayoutView);
        p.ui.answers = {MsgAnswer::Yes, MsgAnswer::No, MsgAnswer::No};
        p.View()->List(LayoutList::Segments)->PlaceCursor(2, 1);
        p.View()->InsertRows();
        QVERIFY(p.View()->LayoutLock());
        p.ui.asked.clear();
        p.ui.answers = {MsgAnswer::No, MsgAnswer::No};
        QVERIFY(p.Frame().close());
        QCOMPARE(p.ui.AskedTexts(),
                 (QStringList{"Möchten sie die Änderungen speichern ?", "Änderungen speichern ?"}));
    }

    void selectingAnotherDeviceAsksFirst() {
        DemoCopy copy;
        Program p(false);
        p.OpenOnDevice2(copy.Main());
        if (QTest::currentTestFailed()) return;
        p.Type(LayoutList::Segments, 1, 3, "5199");
        QVERIFY(p.View()->HasUnappliedChanges());
        // F7, "Möchten sie die Änderungen speichern ?" No: the edits are given up for device 3.
        p.ui.asked.clear();
        p.ui.answers = {MsgAnswer::No};
        p.ui.devices = {3};
        p.Frame().OnCommand(kCmdSelectDevice);
        QCOMPARE(p.ui.AskedTexts().value(0),
                 QStringLiteral("Möchten sie die Änderungen speichern ?"));
        QCOMPARE(p.View()->ShownDevice(), 3u);
        QVERIFY(!p.View()->HasUnappliedChanges());
        // Back on device 2 its tables are as they were.
        p.ui.devices = {2};
        p.Frame().OnCommand(kCmdSelectDevice);
        QCOMPARE(p.Seg(1, 3), QStringLiteral("5099"));
        QVERIFY(p.Frame().close());
    }

    // Closing the project (and so opening another, a new one or a recent one) asks about the
    // unapplied edits first: Cancel keeps the project and the edits, Yes applies them and the
    // project's own save question follows.
    void closingTheProjectAsksFirst() {
        DemoCopy copy;
        Program p(false);
        p.OpenOnDevice2(copy.Main());
        if (QTest::currentTestFailed()) return;
        p.Type(LayoutList::Segments, 1, 3, "5199");
        QVERIFY(p.View()->HasUnappliedChanges());
        p.ui.asked.clear();
        p.ui.answers = {MsgAnswer::Cancel};
        p.Frame().OnCommand(kCmdCloseProject);
        QCOMPARE(p.ui.AskedTexts(), QStringList{"Möchten sie die Änderungen speichern ?"});
        QVERIFY(p.Doc().TablesCreated());
        QVERIFY(p.View()->HasUnappliedChanges());
        p.ui.asked.clear();
        // Yes to the edits, Yes to the apply's own question, No to stopping at the consistency
        // test's findings, No to saving the project.
        p.ui.answers = {MsgAnswer::Yes, MsgAnswer::Yes, MsgAnswer::No, MsgAnswer::No};
        p.Frame().OnCommand(kCmdCloseProject);
        QCOMPARE(p.ui.AskedTexts().value(0),
                 QStringLiteral("Möchten sie die Änderungen speichern ?"));
        QCOMPARE(p.ui.AskedTexts().value(p.ui.AskedTexts().size() - 1),
                 QStringLiteral("Änderungen speichern ?"));
        QVERIFY(!p.Doc().TablesCreated());
    }
};

QTEST_MAIN(LayoutRoadTest)
#include "layout_road_test.moc"
