// The project settings as a person uses them in the main window, with the real file layer: a new
// project made through "Neu Projekt", given a device table in the settings, filled in the table
// editor, saved, opened again after a restart and accepted by trovana-cli; and table definitions
// of the open demo plant changed in the settings, reaching every stored table of the definition
// and surviving a save and a new opening.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <functional>
#include <memory>

#include "app/app_settings.h"
#include "app/command_ids.h"
#include "app/main_frame.h"
#include "app/storage_project_files.h"
#include "app/trovana_app.h"
#include "dialogs/dialog_parameters.h"
#include "dialogs/param_tab_detail.h"
#include "dialogs/param_tab_detail_list.h"
#include "dialogs/param_value_model.h"
#include "gui_test_support.h"
#include "model/mode_choice.h"
#include "model/param_tab.h"
#include "process.h"
#include "test_support.h"
#include "views/splitter_wnd.h"
#include "views/table_status_list.h"
#include "views/table_status_model.h"
#include "views/table_status_view.h"

using namespace trovana;
using namespace trovana::testing;
namespace fs = std::filesystem;

namespace {

// The program with the real file layer and no connection of its own.
struct Program {
    ScriptedUi ui;
    StorageProjectFiles files;
    FakeComm comm;
    std::unique_ptr<CTrovana3App> app;
    Program() : app(StartScriptedApp(ui, files, &comm)) {}
    CMainFrame& Frame() { return *app->MainFrame(); }
    CTabelleStatus* View() {
        return qobject_cast<CTabelleStatus*>(Frame().Splitter()->View(Frame().StatusViewIndex()));
    }
    // The settings dialog, worked by `edit`, then OK.
    void OnSettings(std::function<void(CDialogParameters&)> edit) {
        ui.settings = [this, edit](CTrovana3Doc& doc, bool newProject) {
            CDialogParameters d(doc, ui, newProject);
            d.show();
            edit(d);
            d.accept();
            return d.result() == QDialog::Accepted;
        };
    }
};

// Clicks cell (row, column) of the table definitions.
void ClickOn(CListCtrlGlobalParam& list, int row, int column) {
    const QModelIndex index = list.model()->index(row, column);
    list.scrollTo(index);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(index).center());
}

// A cell typed as a person types it: click, text, Enter.
void TypeCell(CListCtrlGlobalParam& list, int row, int column, const QString& text) {
    ClickOn(list, row, column);
    auto* field = qobject_cast<QLineEdit*>(list.CellEditor());
    QVERIFY(field);
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

int ModeEntry(const char* text) {
    for (size_t i = 0; i < kModeChoices.size(); ++i)
        if (QString(kModeChoices[i].text) == text) return static_cast<int>(i);
    return -1;
}

// The selector of the cell the list just opened, once its list has dropped down.
QAbstractItemView* DroppedDown(CListCtrlGlobalParam& list) {
    auto* box = qobject_cast<QComboBox*>(list.CellEditor());
    if (box == nullptr) return nullptr;
    if (!QTest::qWaitFor([box] { return box->view()->isVisible(); })) return nullptr;
    return box->view();
}

// Opens the selector of a cell with a click and clicks entry `entry` of its list.
void ChooseWithMouse(CListCtrlGlobalParam& list, int row, int column, int entry) {
    ClickOn(list, row, column);
    QAbstractItemView* entries = DroppedDown(list);
    QVERIFY(entries);
    const QRect r = entries->visualRect(entries->model()->index(entry, 0));
    QTest::mouseClick(entries->viewport(), Qt::LeftButton, {}, r.center());
    QTRY_VERIFY(!list.CellEditor());
}

void ChooseMode(CListCtrlGlobalParam& list, int table, const char* mode) {
    ChooseWithMouse(list, table - 1, kColMode, ModeEntry(mode));
}

// The list's cursor moved to (row, column) with the arrow keys.
void ArrowsTo(CListCtrlGlobalParam& list, int row, int column) {
    list.setFocus(Qt::TabFocusReason);
    if (list.CursorRow() < 0) QTest::keyClick(&list, Qt::Key_Down);
    for (int guard = 0; guard < 200 && list.CursorRow() != row; ++guard)
        QTest::keyClick(&list, list.CursorRow() < row ? Qt::Key_Down : Qt::Key_Up);
    for (int guard = 0; guard < 20 && list.CursorColumn() != column; ++guard)
        QTest::keyClick(&list, list.CursorColumn() < column ? Qt::Key_Right : Qt::Key_Left);
    QCOMPARE(list.CursorRow(), row);
    QCOMPARE(list.CursorColumn(), column);
}

// Opens the selector with `open` (Space, F2 or Enter), goes to the entry with the arrow keys and
// takes it with Enter.
void ChooseWithKeys(CListCtrlGlobalParam& list, int row, int column, int entry, Qt::Key open) {
    ArrowsTo(list, row, column);
    QTest::keyClick(&list, open);
    QAbstractItemView* entries = DroppedDown(list);
    QVERIFY(entries);
    QTest::keyClick(entries, Qt::Key_Home);
    for (int i = 0; i < entry; ++i)
        QTest::keyClick(entries, Qt::Key_Down);
    QTest::keyClick(entries, Qt::Key_Return);
    QTRY_VERIFY(!list.CellEditor());
}

// Types a cell with the keys alone: arrows to it, F2, the text, Enter.
void TypeCellWithKeys(CListCtrlGlobalParam& list, int row, int column, const QString& text) {
    ArrowsTo(list, row, column);
    QTest::keyClick(&list, Qt::Key_F2);
    QWidget* field = list.CellEditor();
    QVERIFY(field);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

// One stored table of the project as the test looks at it.
struct Stored {
    int length = -1;
    uint8_t mode = 0;
    int storageKind = -1;
    std::vector<uint8_t> head;  // its first bytes
};

Stored Look(CTrovana3Doc& doc, unsigned t, unsigned d, unsigned v) {
    auto m = doc.LockModel();
    const CTabPrj* tab = m.Table(t, d, v);
    if (tab == nullptr) return {};
    Stored s{tab->Length(), tab->mode, tab->storageKind, {}};
    for (int i = 0; i < std::min<int>(tab->Length(), 4); ++i)
        s.head.push_back(tab->Data()[i]);
    return s;
}

}  // namespace

class SettingsRoadTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void initTestCase() { QVERIFY(LoadGerman()); }

    void aNewProjectMadeInTheWindowOpensAgain_data() {
        QTest::addColumn<bool>("keys");
        QTest::newRow("mouse") << false;
        QTest::newRow("keys") << true;
    }
    void aNewProjectMadeInTheWindowOpensAgain() {
        QFETCH(bool, keys);
        TempDir dir;
        const fs::path main = dir.Path() / "VokCfg.inf";
        {
            Program p;
            p.OnSettings([keys](CDialogParameters& d) {
                d.nameField->setText(QStringLiteral("Anlage"));
                d.maxDeviceField->setText(QStringLiteral("2"));
                d.maxTypeField->setText(QStringLiteral("1"));
                d.minLengthField->setText(QStringLiteral("800"));
                d.commList->setCurrentIndex(1);
                // Table 27 becomes a plain table of every device: 16 bytes, two per value.
                CListCtrlGlobalParam& list = d.List();
                if (keys) {
                    ChooseWithKeys(list, 26, kColMode, ModeEntry("Used"), Qt::Key_Space);
                    ChooseWithKeys(list, 26, kColType, 4, Qt::Key_F2);
                    TypeCellWithKeys(list, 26, kColName, QStringLiteral("Weichen"));
                    TypeCellWithKeys(list, 26, kColLength, QStringLiteral("16"));
                } else {
                    ChooseMode(list, 27, "Used");
                    ChooseWithMouse(list, 26, kColType, 4);
                    TypeCell(list, 26, kColName, QStringLiteral("Weichen"));
                    TypeCell(list, 26, kColLength, QStringLiteral("16"));
                }
                QCOMPARE(d.Form().rows[26].type, uint8_t{4});
            });
            p.ui.files = {main};
            p.Frame().OnCommand(kCmdNewProject);
            QCOMPARE(p.ui.settingsRuns, 1);
            QVERIFY(p.app->Doc().TablesCreated());
            QVERIFY(p.Frame().windowTitle().contains(QStringLiteral("Anlage")));
            // Device 2, its table 27 in the editor.
            p.ui.devices = {2};
            p.Frame().OnCommand(kCmdSelectDevice);
            p.Frame().OnCommand(kCmdStatusView);
            QCOMPARE(p.View()->ShownDevice(), 2u);
            CListControlType1* list = p.View()->List(StatusList::Device);
            auto* model = static_cast<TableStatusModel*>(list->model());
            int row = -1;
            for (int r = 0; r < model->rowCount(); ++r)
                if (model->Row(r).table == 27) row = r;
            QVERIFY(row >= 0);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualRect(model->index(row, 1)).center());
            p.ui.editors.push_back([](QDialog& dialog) {
                auto& editor = static_cast<CParamTabDetail&>(dialog);
                editor.show();
                CParamTabDetailList* values = editor.List();
                values->SetCursor(1, kParamColumnValue);
                QTest::keyClicks(values, QStringLiteral("5"));
                QTest::keyClicks(values->CellEditor(), QStringLiteral("00"));
                QTest::keyClick(values->CellEditor(), Qt::Key_Return);
                QTest::mouseClick(editor.OkButton(), Qt::LeftButton);
                return editor.result() == QDialog::Accepted;
            });
            QTest::mouseClick(p.View()->EditButton(), Qt::LeftButton);
            QCOMPARE(p.ui.editorRuns, 1);
            const Stored edited = Look(p.app->Doc(), 27, 2, 0);
            QCOMPARE(edited.length, 16);
            QCOMPARE(edited.head, (std::vector<uint8_t>{0, 0, 0x01, 0xF4}));  // 500 at value 1
            p.Frame().OnCommand(kCmdSaveProject);
            QVERIFY(!p.app->Doc().IsModified());
            QVERIFY(p.Frame().close());
        }
        // After a restart.
        Program again;
        QVERIFY(again.Frame().Project().OpenProjectFile(main));
        {
            auto m = again.app->Doc().LockModel();
            QCOMPARE(m.location().projectName, std::string("Anlage"));
            QCOMPARE(m.glob().maxDevice, 2);
            QCOMPARE(m.glob().commType, kCommUdp);
            QCOMPARE(m.glob().tables[27].name, std::string("Weichen"));
        }
        const Stored read = Look(again.app->Doc(), 27, 2, 0);
        QCOMPARE(read.length, 16);
        QCOMPARE(read.mode, uint8_t{kModeUsed});
        QCOMPARE(read.head, (std::vector<uint8_t>{0, 0, 0x01, 0xF4}));
        QVERIFY(again.Frame().close());
        const auto check = RunProgram("trovana-cli", {"check", main.string()});
        QVERIFY2(check.exitCode == 0, (check.out + check.err).c_str());
        QVERIFY2(check.out.find("Done: 0 Errors/Warnings") != std::string::npos, check.out.c_str());
        const auto resave = RunProgram("trovana-cli", {"resave", main.string()});
        QVERIFY2(resave.exitCode == 0, resave.err.c_str());
        QCOMPARE(resave.err, std::string());
    }

    // Each row: a table definition changed in the settings of the open demo plant, and what
    // every stored table of that definition then holds, also after a save and a new opening.
    void aChangedDefinitionReachesEveryStoredTable() {
        DemoCopy copy;
        Program p;
        QVERIFY(p.Frame().Project().OpenProjectFile(copy.Main()));
        int maxDevice = 0;
        int minDevice = 0;
        int maxType = 0;
        {
            auto m = p.app->Doc().LockModel();
            minDevice = m.glob().minDevice;
            maxDevice = m.glob().maxDevice;
            maxType = m.glob().maxVehicleType;
        }
        const Stored table2 = Look(p.app->Doc(), 2, 0, 0);
        QVERIFY(table2.length > 4);
        const uint8_t mode5 = Look(p.app->Doc(), 5, 0, 0).mode;
        const struct Case {
            int table;
            const char* mode;    // chosen in the selector; nullptr: left alone
            const char* length;  // typed; nullptr: left alone
            int type;            // chosen; -1: left alone
            int length_;         // afterwards, every stored table of the definition
            int modeAfter;       // -1: the stored mode with 0x02 added
            int kind;            // storage kind afterwards; -1: not looked at
        } cases[] = {
            {2, nullptr, "64", -1, 64, -1, -1},       // longer: the head of the data stays
            {5, "Blocked", nullptr, -1, -1, -2, -1},  // only 0x02 added
            {22, "Download", nullptr, -1, 240, 0x11, 2},
            {25, "AutoSync", nullptr, 1, 240, 0x05, 2},  // a fifth layout block
            {27, "Used", "16", 4, 16, 0x01, 3},
            {29, "Used", "239", 4, 238, 0x01, -1},  // vehicle-type tables: at most 238
        };
        p.OnSettings([&cases](CDialogParameters& d) {
            CListCtrlGlobalParam& list = d.List();
            for (const Case& c : cases) {
                if (c.mode) ChooseMode(list, c.table, c.mode);
                if (c.type >= 0) ChooseWithMouse(list, c.table - 1, kColType, c.type);
                if (c.length) TypeCell(list, c.table - 1, kColLength, QString(c.length));
            }
        });
        p.Frame().OnCommand(kCmdProjectSettings);
        QCOMPARE(p.ui.settingsRuns, 1);
        const auto verify = [&](CTrovana3Doc& doc, const char* when) {
            for (const Case& c : cases) {
                const unsigned t = static_cast<unsigned>(c.table);
                std::vector<std::pair<unsigned, unsigned>> instances;  // device, vehicle type
                if (t <= 20) instances.push_back({0, 0});
                if (t >= 21 && t <= 28)
                    for (int d = minDevice; d <= maxDevice; ++d)
                        instances.push_back({static_cast<unsigned>(d), 0});
                if (t >= 29)
                    for (int v = 0; v <= maxType; ++v)
                        instances.push_back({0, static_cast<unsigned>(v)});
                for (const auto& [d, v] : instances) {
                    const QString where = QStringLiteral("%1: table %2 device %3 type %4")
                                              .arg(when)
                                              .arg(t)
                                              .arg(d)
                                              .arg(v);
                    const Stored s = Look(doc, t, d, v);
                    if (c.length_ >= 0) QVERIFY2(s.length == c.length_, qPrintable(where));
                    if (c.modeAfter >= 0) QVERIFY2(s.mode == c.modeAfter, qPrintable(where));
                    if (c.modeAfter == -2)
                        QVERIFY2(s.mode == (mode5 | kModeBlocked), qPrintable(where));
                    if (c.kind >= 0) QVERIFY2(s.storageKind == c.kind, qPrintable(where));
                }
                auto m = doc.LockModel();
                if (c.length_ >= 0) QCOMPARE(int(m.glob().tables[t].byteCount), c.length_);
            }
            QCOMPARE(Look(doc, 2, 0, 0).head, table2.head);
            auto m = doc.LockModel();
            QCOMPARE(int(m.glob().layoutBlocks), 5);
        };
        verify(p.app->Doc(), "applied");
        p.Frame().OnCommand(kCmdSaveProject);
        QVERIFY(!p.app->Doc().IsModified());
        p.Frame().OnCommand(kCmdCloseProject);
        QVERIFY(p.Frame().Project().OpenProjectFile(copy.Main()));
        verify(p.app->Doc(), "reopened");
    }

    // A new highest vehicle number reaches the selected device's parameter table on disk at
    // once, also when the project is then closed without saving.
    void theVehicleLimitsReachTheSelectedDevice() {
        DemoCopy copy;
        Program p;
        QVERIFY(p.Frame().Project().OpenProjectFile(copy.Main()));
        const unsigned selected = p.Frame().Session().SelectedDevice();
        QVERIFY(selected != 0);
        p.OnSettings(
            [](CDialogParameters& d) { d.maxNumberField->setText(QStringLiteral("321")); });
        p.Frame().OnCommand(kCmdProjectSettings);
        p.ui.answers = {MsgAnswer::No};  // "Änderungen speichern ?"
        p.Frame().OnCommand(kCmdCloseProject);
        QVERIFY(p.Frame().Project().OpenProjectFile(copy.Main()));
        auto m = p.app->Doc().LockModel();
        QCOMPARE(int(m.glob().maxVehicleNumber), 250);  // the settings themselves were not saved
        const CPARAM_TAB_VOK image(m.Table(0, selected, 0)->Data());
        QCOMPARE(int(image.MaxVehicleNumber()), 321);
    }
};

QTEST_MAIN(SettingsRoadTest)
#include "settings_road_test.moc"
