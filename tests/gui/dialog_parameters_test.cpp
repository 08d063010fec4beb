// The project settings dialog offscreen: the new-project defaults, the list's editors, the
// communication rule, OK's range messages and the changed-name question.
#include <QComboBox>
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
#include "test_support.h"

using namespace trovana;
using namespace trovana::testing;

namespace {

struct Asker final : MessageAsker {
    QStringList asked;
    std::deque<MsgAnswer> answers;
    MsgAnswer Ask(const QString& text, const QString&, MsgIcon, MsgButtons b) override {
        asked << text;
        if (answers.empty()) return b == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::No;
        const MsgAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
};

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
        m.location.projectName = "Alt";
    }
};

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
        QCOMPARE(Cell(d, 31, kColNumber), QStringLiteral("32"));
        QVERIFY(d.parityList->isEnabled());
        QVERIFY(!d.ikbButton->isEnabled());
        d.commList->setCurrentIndex(1);
        QVERIFY(!d.parityList->isEnabled());
        QVERIFY(d.ikbButton->isEnabled());
        // The leave-field checks.
        d.maxDeviceField->setText("99");
        Q_EMIT d.maxDeviceField->editingFinished();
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
            QVERIFY(field != nullptr);
            field->setText(e.typed);
            list.CloseCellEditor();
            QCOMPARE(Cell(d, e.row, e.column), QString(e.shown));
        }
        // Tables 21 to 24 take no length edits.
        list.ClickCell(20, kColLength);
        QVERIFY(list.CellEditor() == nullptr);
        // The release box toggles; the mode selector's choice greys or ungreys the row.
        list.ClickCell(4, kColRelease);
        QVERIFY(d.Form().rows[4].release);
        Q_EMIT list.choiceMade(2, kColMode, 5);  // "Download"
        QCOMPARE(Cell(d, 2, kColMode), QStringLiteral("Download"));
        QVERIFY(!d.Form().rows[2].Grey());
        Q_EMIT list.choiceMade(2, kColMode, 0);
        QVERIFY(d.Form().rows[2].Grey());
        Q_EMIT list.choiceMade(24, kColType, 1);
        QCOMPARE(Cell(d, 24, kColType), QStringLiteral("Anlagen-Tabelle"));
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
        QCOMPARE(m.location.projectName, std::string("Alt"));
        QCOMPARE(m.glob.maxVehicleNumber, 100);
        QCOMPARE(m.glob.maxVehicleType, 0);
        QCOMPARE(m.glob.minVehicleLength, 1);
    }

    void okWithoutChangesAsksNothing() {
        Project p;
        CDialogParameters d(p.doc, p.asker, false);
        d.accept();
        QVERIFY(p.asker.asked.isEmpty());
        auto m = p.doc.LockModel();
        QCOMPARE(m.glob.maxDevice, 3);
        QCOMPARE(m.glob.tables[1].byteCount, 128);
    }
};

QTEST_MAIN(DialogParametersTest)
#include "dialog_parameters_test.moc"
