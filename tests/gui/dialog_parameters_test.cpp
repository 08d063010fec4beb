// The project settings dialog offscreen: the new-project defaults, the list's editors, the
// communication rule, OK's range messages and the changed-name question.
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <deque>

#include "dialogs/dialog_parameters.h"
#include "gui_test_support.h"
#include "guikit/message_asker.h"
#include "guikit/qt_text.h"
#include "model/document.h"
#include "model/mode_choice.h"
#include "queued_asker.h"
#include "test_support.h"

using namespace trovana;
using namespace trovana::testing;

namespace {

using Asker = QueuedAsker;

struct Project {
    CollectingConsole console;
    CTrovana3Doc doc;
    Asker asker;
    Project() {
        doc.SetConsole(&console);
        if (!doc.CreateAllTables()) qFatal("no tables");
        CDialogParameters d(doc, asker, true);
        d.maxDeviceField->setText("3");
        d.accept();
        auto m = doc.LockModel();
        m.location().projectName = "Alt";
    }
};

// Switches nothing but remembers what it was asked; the German module answers every language.
struct Languages final : LanguageSwitch {
    unsigned current = 0;
    // Keeps the requests in order, so a test can see both the language chosen and the one restored
    // by Cancel.
    std::vector<unsigned> loaded;
    bool LoadLanguage(unsigned language) override {
        loaded.push_back(language);
        current = language;
        return true;
    }
    unsigned CurrentLanguage() const override { return current; }
};

struct Views final : ViewUpdater {
    std::vector<ViewUpdate> updates;
    void UpdateViews(ViewUpdate what) override { updates.push_back(what); }
};

QString Header(CDialogParameters& d, int column) {
    return d.List().model()->headerData(column, Qt::Horizontal).toString();
}

// The text of the label beside a field.
QString LabelOf(CDialogParameters& d, QWidget* field) {
    // Finds the label through its buddy, so the test also depends on each label being tied to its
    // field. Without such a label the result is empty and the comparison fails.
    for (QLabel* label : d.findChildren<QLabel*>())
        if (label->buddy() == field) return label->text();
    return QString();
}

QString Cell(CDialogParameters& d, int row, int column) {
    return d.List().model()->index(row, column).data().toString();
}

}  // namespace

class DialogParametersTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void initTestCase() { QVERIFY(LoadGerman()); }

    void newProjectDefaultsAndTheCommunicationRule() {
        CTrovana3Doc doc;
        Asker asker;
        // The last argument tells whether a new project is being set up. With true the fields show
        // the defaults; with false they show the values of the document.
        CDialogParameters d(doc, asker, true);
        QCOMPARE(d.windowTitle(), QStringLiteral("Projekt Einstellungen"));
        QCOMPARE(d.nameField->text(), QStringLiteral("New Project"));
        QCOMPARE(d.maxTypeField->text(), QStringLiteral("1"));
        QCOMPARE(d.List().model()->rowCount(), 32);
        QCOMPARE(Cell(d, 0, kColName), QStringLiteral("Fz. Parameter"));
        QCOMPARE(Cell(d, 0, kColType), QStringLiteral("Unsigned 2 Byte H/L"));
        QCOMPARE(Cell(d, 11, kColName), QStringLiteral("Routing Tabelle 3"));
        QCOMPARE(Cell(d, 22, kColMode), QStringLiteral("Autosync"));
        QCOMPARE(Cell(d, 22, kColType), QStringLiteral("Anlagen-Tabelle"));
        // Rows count from 0 and the shown table numbers from 1, so row 31 is table 32 and row 11
        // is table 12.
        QCOMPARE(Cell(d, 31, kColNumber), QStringLiteral("32"));
        // The first kind of communication uses the parity list and the second the button; a change
        // of the list switches both at once.
        QVERIFY(d.parityList->isEnabled());
        QVERIFY(!d.ikbButton->isEnabled());
        d.commList->setCurrentIndex(1);
        QVERIFY(!d.parityList->isEnabled());
        QVERIFY(d.ikbButton->isEnabled());
        // The leave-field checks.
        d.maxDeviceField->setText("99");
        Q_EMIT d.maxDeviceField->editingFinished();
        // setText does not emit editingFinished, so the signal is emitted by hand. The entry is
        // then limited, not refused: 99 becomes 75 here, and 70 becomes 50 for the vehicle type.
        QCOMPARE(d.maxDeviceField->text(), QStringLiteral("75"));
        d.maxTypeField->setText("70");
        Q_EMIT d.maxTypeField->editingFinished();
        QCOMPARE(d.maxTypeField->text(), QStringLiteral("50"));
    }

    void theListsEditorsByColumn() {
        CTrovana3Doc doc;
        Asker asker;
        CDialogParameters d(doc, asker, true);
        d.show();
        CListCtrlGlobalParam& list = d.List();
        // Each entry is a cell, the text typed and the text expected after the editor closes. The
        // edits run in this order on the same dialog: row 1 first goes from 300 down to 240, and
        // then from 1 up to 2.
        const struct {
            int row;
            int column;
            const char* typed;
            const char* shown;
        } edits[] = {{1, kColLength, "300", "240"},
                     {1, kColLength, "1", "2"},
                     {28, kColLength, "239", "238"},
                     {1, kColHeader, "50", "2"},
                     {2, kColName, "Heben", "Heben"}};
        for (const auto& e : edits) {
            list.ClickCell(e.row, e.column);
            auto* field = qobject_cast<QLineEdit*>(list.CellEditor());
            // The cast gives null both when no editor opened and when the editor is not a text
            // field, so one check covers the two cases.
            QVERIFY(field != nullptr);
            field->setText(e.typed);
            // Closing the editor is the step that limits the text and puts it into the row; the
            // cell is read only afterwards.
            list.CloseCellEditor();
            QCOMPARE(Cell(d, e.row, e.column), QString(e.shown));
        }
        // Tables 21 to 24 take no length edits.
        list.ClickCell(20, kColLength);
        // Row 20 is table 21. The click opens no editor at all, so there is no entry that would
        // have to be turned down later.
        QVERIFY(list.CellEditor() == nullptr);
        // The release box toggles; the mode selector's choice greys or ungreys the row.
        list.ClickCell(4, kColRelease);
        QVERIFY(d.Form().rows[4].release);
        // Emits the list's signal directly in place of a choice in the drop-down. Choice 5 makes
        // row 2 active, and choice 0 greys it again.
        Q_EMIT list.choiceMade(2, kColMode, 5);  // "Download"
        QCOMPARE(Cell(d, 2, kColMode), QStringLiteral("Download"));
        QVERIFY(!d.Form().rows[2].Grey());
        Q_EMIT list.choiceMade(2, kColMode, 0);
        QVERIFY(d.Form().rows[2].Grey());
        Q_EMIT list.choiceMade(24, kColType, 1);
        QCOMPARE(Cell(d, 24, kColType), QStringLiteral("Anlagen-Tabelle"));
    }

    // The Mode and TabellenTyp cells drop their selector down on every way a person opens a
    // cell; a fixed row's type stays shut.
    void selectorsOpenByMouseAndKeys_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("way");
        const char* const ways[] = {"click", "double click", "Space", "F2", "Enter"};
        for (int column : {int(kColMode), int(kColType)})
            for (int way = 0; way < 5; ++way)
                QTest::addRow("%s %s", column == kColMode ? "Mode" : "TabellenTyp", ways[way])
                    << column << way;
    }
    void selectorsOpenByMouseAndKeys() {
        QFETCH(int, column);
        QFETCH(int, way);
        CTrovana3Doc doc;
        Asker asker;
        CDialogParameters d(doc, asker, true);
        d.show();
        CListCtrlGlobalParam& list = d.List();
        const QModelIndex cell = list.model()->index(26, column);
        list.scrollTo(cell);
        const QPoint at = list.visualRect(cell).center();
        if (way == 0) {
            QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
        } else if (way == 1) {
            // The second press of a double click lands on what the first one opened there.
            QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
            QWidget* opened = list.CellEditor();
            QVERIFY(opened);
            QTest::mouseDClick(opened, Qt::LeftButton, {}, opened->rect().center());
        } else {
            list.SetCursor(26, column);
            list.setFocus();
            const Qt::Key keys[] = {Qt::Key_Space, Qt::Key_F2, Qt::Key_Return};
            QTest::keyClick(&list, keys[way - 2]);
        }
        auto* box = qobject_cast<QComboBox*>(list.CellEditor());
        QVERIFY(box);
        QTRY_VERIFY(box->view()->isVisible());
        QTest::keyClick(box->view(), Qt::Key_Escape);
        list.CloseCellEditor();
        if (column == kColType) {
            list.SetCursor(21, column);  // a layout block: its type is fixed
            QTest::keyClick(&list, Qt::Key_F2);
            QVERIFY(list.CellEditor() == nullptr);
        }
    }

    void okReportsRangesAndKeepsARenamedProjectOpenable() {
        Project p;
        CDialogParameters d(p.doc, p.asker, false);
        QCOMPARE(d.maxDeviceField->text(), QStringLiteral("3"));
        d.maxNumberField->setText("1000");  // the field keeps three characters: 100
        d.maxTypeField->setText("-5");
        d.minLengthField->setText("0");
        d.nameField->setText("Neu");
        p.asker.answers = {MsgAnswer::Ok, MsgAnswer::Ok, MsgAnswer::No};
        d.accept();
        QCOMPARE(p.asker.asked.size(), 3);
        QCOMPARE(p.asker.asked[0], ModuleText("GetParamDlgWarningText", 9));
        QCOMPARE(p.asker.asked[1], ModuleText("GetParamDlgWarningText", 10));
        QVERIFY(p.asker.asked[2].startsWith("Der Projektname wurde geaendert ..."));
        QVERIFY(!d.CreateNewProject());
        auto m = p.doc.LockModel();
        QCOMPARE(m.location().projectName, std::string("Alt"));
        QCOMPARE(m.glob().maxVehicleNumber, 100);
        QCOMPARE(m.glob().maxVehicleType, 0);
        QCOMPARE(m.glob().minVehicleLength, 1);
    }

    // The dialog's own labels, the module's labels when it opens in another language and as
    // soon as a language is chosen; Cancel loads the language it opened with again.
    void labelsFollowTheLanguage() {
        Project p;
        Languages languages;
        Views views;
        p.doc.SetLanguageSwitch(&languages);
        p.doc.SetViewUpdater(&views);
        {
            CDialogParameters d(p.doc, p.asker, false);
            QCOMPARE(d.windowTitle(), QStringLiteral("Projekt Einstellungen"));
            QCOMPARE(LabelOf(d, d.minDeviceField), QStringLiteral("Min. Vok Nummer :"));
            QCOMPARE(Header(d, kColLength), QStringLiteral("AnzBytes"));
            QCOMPARE(d.minDeviceField->accessibleName(), QStringLiteral("Min. Vok Nummer :"));
            d.languageList->setCurrentIndex(1);
            QCOMPARE(languages.loaded, std::vector<unsigned>{1});
            QCOMPARE(views.updates, std::vector<ViewUpdate>{ViewUpdate::ProjectReloaded});
            const struct {
                QString shown;
                size_t slot;
            } relabelled[] = {
                {d.windowTitle(), 0},
                {d.ParameterGroup()->title(), 1},
                {LabelOf(d, d.nameField), 2},
                {LabelOf(d, d.parityList), 3},
                {LabelOf(d, d.positionBitsList), 4},
                {LabelOf(d, d.maxDeviceField), 6},
                {LabelOf(d, d.minLengthField), 9},
                {d.TableLabel()->text(), 10},
                {d.CancelButton()->text(), 11},
                {Header(d, kColLength), 15},
                {Header(d, kColType), 16},
                {d.HelpButton()->text(), 19},
                {LabelOf(d, d.minDeviceField), 20},
                {LabelOf(d, d.commList), 21},
                {d.ikbButton->text(), 22},
            };
            for (const auto& r : relabelled)
                QCOMPARE(r.shown, ModuleRecordText("GetStaticTextGlobParamDlg", 23, r.slot));
            QCOMPARE(d.windowTitle(), QStringLiteral("Projekt Paramter"));
            QCOMPARE(d.minDeviceField->accessibleName(), QStringLiteral("Min. Vok Nr. :"));
            d.reject();
            QCOMPARE(languages.loaded, (std::vector<unsigned>{1, 0}));
        }
        // Opened while another language is loaded: relabelled at once.
        languages.current = 2;
        CDialogParameters d(p.doc, p.asker, false);
        QCOMPARE(d.windowTitle(), QStringLiteral("Projekt Paramter"));
        QCOMPARE(Header(d, kColType), QStringLiteral("Tabellen Type"));
        p.doc.SetLanguageSwitch(nullptr);
        p.doc.SetViewUpdater(nullptr);
    }

    // "Hilfe" and F1 open the help at the dialog's topic.
    void helpOpensTheSettingsTopic() {
        CTrovana3Doc doc;
        Asker asker;
        CDialogParameters d(doc, asker, true);
        std::vector<int> contexts;
        d.SetHelp([&contexts](int context) { contexts.push_back(context); });
        d.show();
        // The key press is sent to the window itself, so the test waits until the window is really
        // on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QTest::mouseClick(d.HelpButton(), Qt::LeftButton);
        QTest::keyClick(&d, Qt::Key_F1);
        QCOMPARE(contexts, (std::vector<int>{4097, 4097}));
        QVERIFY(d.isVisible());  // help is no answer to the dialog
    }

    // What would break the bracketed fields of the project files or leave the project folder is
    // refused where it is typed; Enter in a field runs its check instead of pressing OK.
    void namesRefuseBracketsAndSeparators() {
        Project p;
        CDialogParameters d(p.doc, p.asker, false);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.nameField->clear();
        QTest::keyClicks(d.nameField, QStringLiteral("A[b]/c\\d"));
        QCOMPARE(d.nameField->text(), QStringLiteral("Abcd"));
        CListCtrlGlobalParam& list = d.List();
        list.ClickCell(2, kColName);
        auto* cell = qobject_cast<QLineEdit*>(list.CellEditor());
        QVERIFY(cell != nullptr);
        cell->clear();
        QTest::keyClicks(cell, QStringLiteral("He[ben]"));
        QCOMPARE(cell->text(), QStringLiteral("Heben"));
        list.CloseCellEditor();
        QCOMPARE(Cell(d, 2, kColName), QStringLiteral("Heben"));
        // Enter leaves the field: the highest device number is limited, the dialog stays open.
        d.maxDeviceField->setFocus();
        d.maxDeviceField->setText("90");
        QTest::keyClick(d.maxDeviceField, Qt::Key_Return);
        QCOMPARE(d.maxDeviceField->text(), QStringLiteral("75"));
        QVERIFY(d.isVisible());
        QCOMPARE(d.result(), 0);
        // A name that cannot name a folder keeps the previous one, without a question.
        d.maxDeviceField->setText("3");
        d.nameField->setText("..");
        d.accept();
        QVERIFY(p.asker.asked.isEmpty());
        auto m = p.doc.LockModel();
        QCOMPARE(m.location().projectName, std::string("Alt"));
    }

    void okWithoutChangesAsksNothing() {
        Project p;
        CDialogParameters d(p.doc, p.asker, false);
        d.accept();
        QVERIFY(p.asker.asked.isEmpty());
        auto m = p.doc.LockModel();
        QCOMPARE(m.glob().maxDevice, 3);
        QCOMPARE(m.glob().tables[1].byteCount, 128);
    }
};

// The generated main creates the application object that widgets need and then runs the private
// slots as tests, with initTestCase first. The moc output is included below because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_MAIN(DialogParametersTest)
#include "dialog_parameters_test.moc"
