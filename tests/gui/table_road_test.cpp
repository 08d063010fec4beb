// The road of one table, as a person walks it in the main window, with the real communication
// thread against trovana-sim over loopback UDP: the demo plant, device 2, the status view, a
// value changed in the editor and downloaded, saved and read again; a table changed inside the
// device and taken back under the upload release; an upload that arrives while the editor
// is open; and an edit under the upload release that the person keeps.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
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
#include "dialogs/param_tab_detail.h"
#include "dialogs/param_tab_detail_list.h"
#include "dialogs/param_value_model.h"
#include "gui_test_support.h"
#include "guikit/upload_edit_question.h"
#include "loopback_plant.h"
#include "process.h"
#include "test_support.h"
#include "views/help_window.h"
#include "views/splitter_wnd.h"
#include "views/table_status_list.h"
#include "views/table_status_model.h"
#include "views/table_status_view.h"

using namespace trovana;
using namespace trovana::testing;
using namespace std::chrono_literals;

namespace {

constexpr int kBase = 80;      // device n on 127.0.0.(80 + n)
constexpr int kBound = 20000;  // ms; every wait ends as soon as its condition holds
constexpr int kTable5Row = 4;  // global table 5, "Abstand": two bytes per value

struct Plant : LoopbackPlant {
    Plant() : LoopbackPlant(kBase) {}
    QString DeviceTable(int device, int table) {
        return QString::fromStdString(
            Ask("table " + std::to_string(device) + " " + std::to_string(table)));
    }
};

struct Program : ScriptedProgram<ScriptedUi> {
    CTabelleStatus* View() {
        return qobject_cast<CTabelleStatus*>(Frame().Splitter()->View(Frame().StatusViewIndex()));
    }
    QString Cell(int column) {
        TableStatusModel* m = View()->Model(StatusList::Global);
        return m->index(kTable5Row, column).data().toString();
    }
    bool InStep() {
        return Cell(kStatusColumnPcCrc) == Cell(kStatusColumnDeviceCrc) &&
               !View()
                    ->Model(StatusList::Global)
                    ->index(kTable5Row, kStatusColumnDeviceCrc)
                    .data(Qt::FontRole)
                    .isValid();
    }
    // Open the demo plant, select device 2 (F7) and show the status view (F4).
    void OpenOnDevice2(const std::string& main) {
        QVERIFY(Frame().Project().OpenProjectFile(main));
        ui.devices = {2};
        Frame().OnCommand(kCmdSelectDevice);
        QVERIFY(Frame().Action(kCmdStatusView)->isEnabled());
        Frame().OnCommand(kCmdStatusView);
        QCOMPARE(Frame().Splitter()->CurrentView(), Frame().StatusViewIndex());
        QCOMPARE(View()->ShownDevice(), 2u);
        QTRY_COMPARE_WITH_TIMEOUT(Status(), ConnectionStatus::Online, kBound);
    }
    // Clicks table 5's row and "Tabelle Editieren"; the script works the editor.
    void EditTable5(std::function<bool(CParamTabDetail&)> script) {
        CListControlType1* list = View()->List(StatusList::Global);
        const QRect cell = list->visualRect(list->model()->index(kTable5Row, 1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        ui.editors.push_back([script](QDialog& d) {
            auto& editor = static_cast<CParamTabDetail&>(d);
            editor.show();
            return script(editor);
        });
        QTest::mouseClick(View()->EditButton(), Qt::LeftButton);
    }
};

void TypeValue(CParamTabDetail& editor, int row, const QString& text) {
    CParamTabDetailList* list = editor.List();
    list->SetCursor(row, kParamColumnValue);
    QTest::keyClicks(list, text.left(1));
    QTest::keyClicks(list->CellEditor(), text.mid(1));
    QTest::keyClick(list->CellEditor(), Qt::Key_Return);
}

}  // namespace

class TableRoadTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void initTestCase() { QVERIFY(LoadGerman()); }

    void theRoadOfOneTable() {
        Plant plant;
        QVERIFY(plant.Start());
        Program p;
        p.OpenOnDevice2(plant.copy.Main());
        if (QTest::currentTestFailed()) return;
        QTRY_VERIFY_WITH_TIMEOUT(p.InStep(), kBound);
        // "Hilfe" opens the help at the status view's topic.
        QTest::mouseClick(p.View()->HelpButton(), Qt::LeftButton);
        QCOMPARE(p.Frame().Help()->Browser()->source().fragment(), QStringLiteral("4098"));

        const QString before = p.Cell(kStatusColumnPcCrc);
        p.EditTable5([](CParamTabDetail& editor) {
            TypeValue(editor, 0, QStringLiteral("1234"));
            QTest::mouseClick(editor.OkButton(), Qt::LeftButton);
            return editor.result() == QDialog::Accepted;
        });
        QCOMPARE(p.ui.editorRuns, 1);
        QVERIFY(p.Cell(kStatusColumnPcCrc) != before);
        QVERIFY(!p.InStep());

        p.ui.answers = {MsgAnswer::Yes};  // "Daten zum Vok senden ?"
        p.Frame().OnCommand(kCmdDownloadRelease);
        QVERIFY(p.app->Shared().downloadRelease);
        QTRY_VERIFY_WITH_TIMEOUT(p.InStep(), kBound);
        QVERIFY(plant.DeviceTable(2, 5).contains(QStringLiteral(": 04 D2 ")));

        p.Frame().OnCommand(kCmdSaveProject);
        QVERIFY(!p.app->Doc().IsModified());
        p.Frame().OnCommand(kCmdCloseProject);
        QVERIFY(!p.app->Doc().TablesCreated());
        p.OpenOnDevice2(plant.copy.Main());
        QString reread;
        p.EditTable5([&reread](CParamTabDetail& editor) {
            reread = editor.Values()->Value(0);
            editor.reject();
            return false;
        });
        QCOMPARE(reread, QStringLiteral("1234"));
        QVERIFY(p.Frame().close());
    }

    void aTableChangedInTheDeviceComesBackUnderTheUploadRelease() {
        Plant plant;
        QVERIFY(plant.Start());
        Program p;
        p.OpenOnDevice2(plant.copy.Main());
        if (QTest::currentTestFailed()) return;
        QTRY_VERIFY_WITH_TIMEOUT(p.InStep(), kBound);
        QVERIFY(plant.sim.Command("change 2 5").value_or("").starts_with("OK"));
        QTRY_COMPARE_WITH_TIMEOUT(p.Cell(kStatusColumnDeviceCrc), QStringLiteral("0xAAAA"), kBound);
        QVERIFY(!p.InStep());

        p.Frame().OnCommand(kCmdUploadRelease);
        QTRY_VERIFY_WITH_TIMEOUT(p.InStep(), kBound);
        // The project holds the device's bytes now: its first values, two bytes each.
        QStringList project;
        p.EditTable5([&project](CParamTabDetail& editor) {
            for (int r = 0; r < 3; ++r)
                project << editor.Values()->Value(r);
            editor.reject();
            return false;
        });
        const QStringList bytes =
            plant.DeviceTable(2, 5).section(QStringLiteral(": "), 1).simplified().split(' ');
        QVERIFY(bytes.size() >= 6);
        QStringList device;
        for (int r = 0; r < 3; ++r)
            device << QString::number((bytes[2 * r] + bytes[2 * r + 1]).toInt(nullptr, 16));
        QCOMPARE(project, device);
    }

    void anUploadArrivingWhileTheEditorIsOpenIsNotLostSilently() {
        Plant plant;
        QVERIFY(plant.Start());
        Program p;
        p.OpenOnDevice2(plant.copy.Main());
        if (QTest::currentTestFailed()) return;
        QTRY_VERIFY_WITH_TIMEOUT(p.InStep(), kBound);
        QString question;
        QString shownAfterNo;
        QString typed;
        bool changed = false;
        bool noticed = false;
        bool stillOpen = false;
        p.EditTable5([&](CParamTabDetail& editor) {
            TypeValue(editor, 0, QStringLiteral("4321"));
            typed = editor.Values()->Value(0);
            // Meanwhile the device changes the table and the upload release brings it in.
            changed = plant.sim.Command("change 2 5").value_or("").starts_with("OK");
            p.Frame().OnCommand(kCmdUploadRelease);
            noticed = QTest::qWaitFor([&] { return editor.ChangedNotice()->isVisible(); }, kBound);
            p.ui.answers = {MsgAnswer::No};
            QTest::mouseClick(editor.OkButton(), Qt::LeftButton);
            question = p.ui.asked.empty() ? QString() : p.ui.asked.back().text;
            shownAfterNo = editor.Values()->Value(0);
            stillOpen = editor.isVisible();
            editor.reject();
            return false;
        });
        QVERIFY(changed);
        QVERIFY(noticed);
        QVERIFY(stillOpen);
        QVERIFY2(question.contains(QStringLiteral("überschreiben")), qPrintable(question));
        QCOMPARE(typed, QStringLiteral("4321"));
        QVERIFY(shownAfterNo != typed);  // the device's value is shown instead
        QTRY_VERIFY_WITH_TIMEOUT(p.InStep(), kBound);
        QVERIFY(!plant.DeviceTable(2, 5).contains(QStringLiteral(": 10 E1 ")));  // 4321
    }

    // The device's older table no longer replaces an edit silently: OK asks, and the kept edit
    // outlasts the following visits of the synchronisation test.
    void anEditUnderTheUploadReleaseIsKeptWhenThePersonSaysSo() {
        Plant plant;
        QVERIFY(plant.Start());
        Program p;
        p.OpenOnDevice2(plant.copy.Main());
        if (QTest::currentTestFailed()) return;
        QTRY_VERIFY_WITH_TIMEOUT(p.InStep(), kBound);
        p.Frame().OnCommand(kCmdUploadRelease);
        QVERIFY(p.app->Shared().uploadRelease);
        const QString device = p.Cell(kStatusColumnDeviceCrc);
        p.ui.answers = {MsgAnswer::Yes};
        p.EditTable5([](CParamTabDetail& editor) {
            TypeValue(editor, 0, QStringLiteral("1234"));
            QTest::mouseClick(editor.OkButton(), Qt::LeftButton);
            return editor.result() == QDialog::Accepted;
        });
        QVERIFY(!p.ui.asked.empty());
        QCOMPARE(p.ui.asked.back().text, UploadEditQuestion());
        QVERIFY(!p.app->Shared().uploadRelease);
        // Before, the device's table came back within a second, and PC and device agreed.
        QVERIFY(!QTest::qWaitFor([&p] { return p.InStep(); }, 3000));
        QString kept;
        p.EditTable5([&kept](CParamTabDetail& editor) {
            kept = editor.Values()->Value(0);
            editor.reject();
            return false;
        });
        QCOMPARE(kept, QStringLiteral("1234"));
        QCOMPARE(p.Cell(kStatusColumnDeviceCrc), device);  // nothing was written either
        QVERIFY(!p.InStep());
    }
};

QTEST_MAIN(TableRoadTest)
#include "table_road_test.moc"
