// The parameter table editor on a project in memory: labels and rows by type, the display mode,
// OK, "Übernehmen" and "Abbrechen" with access, the ".txd" descriptions, the list's keys and
// copy buffer, a table that changes while the editor is open, and an edit the upload release
// would replace.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <memory>

#include "comm/operator_session.h"
#include "dialogs/param_tab_detail.h"
#include "dialogs/param_tab_detail_list.h"
#include "dialogs/param_value_model.h"
#include "gui_test_support.h"
#include "guikit/message_asker.h"
#include "guikit/model_events.h"
#include "guikit/upload_edit_question.h"
#include "model/document.h"
#include "queued_asker.h"
#include "test_support.h"

using namespace trovana;
using namespace trovana::testing;

namespace {

using Asker = QueuedAsker;

struct Project {
    TempDir dir;
    CollectingConsole console;
    CTrovana3Doc doc;
    OperatorSession session{doc, nullptr};
    ModelEvents events;
    Asker asker;
    std::vector<int> levels;
    // The answer to the next access request: 1 grants, 0 refuses. The callback reads it at the
    // moment of the request, so a test can change it while the dialog is open.
    int grant = 1;

    Project() {
        doc.SetConsole(&console);
        if (!doc.CreateAllTables()) qFatal("no tables");
        auto m = doc.LockModel();
        m.location().projectDir = dir.Path();
        m.glob().maxDevice = 3;
        m.glob().maxVehicleType = 2;
        m.glob().tables[5] = {"Abstand", 5, 32, 4, 0, 0};
        m.glob().tables[6] = {"Drehen", 5, 32, 6, 0, 0};
        m.glob().tables[21] = {"Anlage 1", 5, 238, 1, 0, 0};
        m.glob().tables[29] = {"Fz", 5, 4, 3, 0, 0};
        for (unsigned t : {5u, 6u}) {
            CTabPrj* tab = m.Table(t, 0, 0);
            tab->SetTableLength(32, kClassPlain);
            tab->Data()[0] = 0x12;
            tab->Data()[1] = 0x34;
            tab->mode = kModeUsed;
        }
        m.Table(29, 0, 1)->SetTableLength(4, kClassPlain);
        m.Table(21, 2, 0)->SetTableLength(240, kClassLayout);
    }
    std::unique_ptr<CParamTabDetail> Open(uint8_t type, unsigned n) {
        auto d = std::make_unique<CParamTabDetail>(
            doc, &events, asker,
            [this](int level) {
                levels.push_back(level);
                return grant;
            },
            type, n, nullptr, &session);
        d->show();
        return d;
    }
    std::vector<uint8_t> Data(unsigned n) {
        auto m = doc.LockModel();
        const auto data = m.Table(n)->Data();
        return {data.begin(), data.end()};
    }
};

QString Value(const CParamTabDetail& d, int row) {
    return d.Values()->Value(row);
}

// Types a value into a cell of the list as a person does: the first character opens the edit
// field, Enter commits.
void TypeInto(CParamTabDetailList* list, int row, int column, const QString& text) {
    list->SetCursor(row, column);
    // The first key replaces the old cell text, which is why 300 typed over 4660 gives 300. The
    // text must not be empty, or no key is sent and no field opens.
    QTest::keyClicks(list, text.left(1));
    QWidget* field = list->CellEditor();
    // A failure here leaves this helper before the field is used, but the calling test continues.
    QVERIFY(field);
    // The rest goes in as typed text, umlauts included.
    qobject_cast<QLineEdit*>(field)->insert(text.mid(1));
    QTest::keyClick(field, Qt::Key_Return);
}

}  // namespace

class ParamTabDetailTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void initTestCase() { QVERIFY(LoadGerman()); }

    void labelsRowsAndTheDisplayMode() {
        Project p;
        auto d = p.Open(4, 80);
        QCOMPARE(d->windowTitle(), QStringLiteral("Tabelle editieren [Abstand]"));
        QCOMPARE(d->LabelTexts(),
                 (QStringList{"Index = 5", "Länge = 32", "Vok = Alle", "FzTyp = Alle",
                              "Typ : Unsigned 2 Byte H/L", "Anz.Headerbytes = 0"}));
        QCOMPARE(d->OkButton()->text(), QStringLiteral("OK"));
        QCOMPARE(d->ApplyButton()->text(), QStringLiteral("Übernehmen"));
        QCOMPARE(d->CancelButton()->text(), QStringLiteral("Abbrechen"));
        QCOMPARE(d->Values()->rowCount(), 16);
        // The type is high byte first: 0x12 * 256 + 0x34 = 4660.
        QCOMPARE(Value(*d, 0), QStringLiteral("4660"));
        // A row without a stored description shows its row number and a colon.
        QCOMPARE(d->Values()->Description(3), QStringLiteral("3:"));
        QVERIFY(d->DecimalButton()->isChecked());
        d->HexButton()->click();
        QCOMPARE(Value(*d, 0), QStringLiteral("0x1234"));
        // Hex pads to two digits, not to the four of a 2 byte value.
        QCOMPARE(Value(*d, 1), QStringLiteral("0x00"));
        d->DecimalButton()->click();
        QCOMPARE(Value(*d, 0), QStringLiteral("4660"));

        auto low = p.Open(6, 81);
        // Low byte first, the same bytes 12 34 read as 0x3412 = 13330.
        QCOMPARE(Value(*low, 0), QStringLiteral("13330"));
        auto typed = p.Open(3, CatalogueNumber(29, 0, 1));
        QCOMPARE(typed->LabelTexts()[3], QStringLiteral("FzTyp = 1"));
        QCOMPARE(typed->LabelTexts()[4], QStringLiteral("Typ : Signed   1 Byte"));
        QVERIFY(p.asker.asked.isEmpty());
    }

    void openingMessages() {
        Project p;
        // Number 0 names no table. The editor still opens, but with a message and an empty list.
        auto invalid = p.Open(4, 0);
        QCOMPARE(p.asker.asked, QStringList{"Ungültiger Tabellenindex !"});
        QCOMPARE(invalid->Values()->rowCount(), 0);

        // Cleared before each opening, so that the next comparison sees the messages of that
        // opening alone.
        p.asker.asked.clear();
        {
            auto m = p.doc.LockModel();
            // Two bytes short of the declared 32, so opening has to bring the length back.
            QCOMPARE(m.Table(80)->SetTableLength(30, kClassPlain), 30);
        }
        auto resized = p.Open(4, 80);
        QCOMPARE(p.asker.asked, QStringList{"Tabellenlänge korrigiert !"});
        QCOMPARE(resized->Values()->rowCount(), 16);
        QCOMPARE(Value(*resized, 0), QStringLiteral("4660"));  // the prefix is kept

        p.asker.asked.clear();
        // Here the length is not corrected: the editor reports the failure and shows the 240 bytes
        // that are there, one per row.
        auto layout = p.Open(1, CatalogueNumber(21, 2, 0));
        QCOMPARE(p.asker.asked, QStringList{"Error Rezise Table Data Len !"});
        QCOMPARE(layout->LabelTexts()[0], QStringLiteral("Index:"));  // the plain labels stay
        QCOMPARE(layout->Values()->rowCount(), 240);
        QCOMPARE(Value(*layout, 0), QStringLiteral("0x00"));
    }

    void okWritesBackWithAccess() {
        Project p;
        {
            auto m = p.doc.LockModel();
            m.glob().releaseFlags[4] = 1;
        }
        auto d = p.Open(4, 80);
        TypeInto(d->List(), 0, kParamColumnValue, QStringLiteral("300"));
        QCOMPARE(Value(*d, 0), QStringLiteral("300"));
        QVERIFY(d->DescriptionsChanged());
        QCOMPARE(p.levels, std::vector<int>{1});  // editing a cell asks for the administrator
        QTest::mouseClick(d->OkButton(), Qt::LeftButton);
        QCOMPARE(d->result(), int(QDialog::Accepted));
        QCOMPARE(p.levels.back(), 0);  // the released table: the user level for OK
        const auto data = p.Data(80);
        QCOMPARE(int(data[0]), 0x01);
        QCOMPARE(int(data[1]), 0x2C);
        {
            auto m = p.doc.LockModel();
            QCOMPARE(m.Table(80)->pcCrc, CTrovana3Doc::ComputeTableCrc(*m.Table(80)));
            QVERIFY(m.Table(80)->editorWidth > 0);
            QCOMPARE(m.Table(80)->changed, 1u);
        }
        QVERIFY(p.doc.IsModified());
        QVERIFY(p.console.Texts().back().find("Crc changed") != std::string::npos);
        // The committed cell saved the descriptions.
        QVERIFY(QFile::exists(QString::fromStdString((p.dir.Path() / "00_05_00.txd").string())));
    }

    // A typed number the two-byte value cannot hold shows as stored once committed, also after
    // "Übernehmen"; a reduction that changed the number is told once on the console.
    void aReducedValueShowsAsStored_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("told");
        QTest::newRow("70000") << "70000"
                               << "4464" << 4464 << true;
        QTest::newRow("-1") << "-1"
                            << "65535" << 65535 << true;
        QTest::newRow("12a") << "12a"
                             << "12" << 12 << false;
        QTest::newRow("300") << "300"
                             << "300" << 300 << false;
    }
    void aReducedValueShowsAsStored() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(int, stored);
        QFETCH(bool, told);
        Project p;
        auto d = p.Open(4, 80);
        p.console.Clear();
        TypeInto(d->List(), 1, kParamColumnValue, typed);
        QCOMPARE(Value(*d, 1), shown);
        QTest::mouseClick(d->ApplyButton(), Qt::LeftButton);
        QCOMPARE(Value(*d, 1), shown);
        const auto data = p.Data(80);
        QCOMPARE(data[2] << 8 | data[3], stored);
        int lines = 0;
        for (const auto& t : p.console.Texts())
            lines += t.find("stored as") != std::string::npos;
        QCOMPARE(lines, told ? 1 : 0);
    }

    void applyCancelAndRefusedAccess() {
        Project p;
        auto d = p.Open(4, 80);
        // Setting the value through the model bypasses the list, so no cell is committed and the
        // descriptions do not count as changed.
        d->Values()->setData(d->Values()->index(1, kParamColumnValue), QStringLiteral("65535"),
                             Qt::EditRole);
        p.grant = 0;
        d->ApplyButton()->click();
        QVERIFY(d->isVisible());
        // Row 1 starts at byte 2. The refused Apply leaves it at 0 and the dialog open.
        QCOMPARE(int(p.Data(80)[2]), 0);
        p.grant = 1;
        d->ApplyButton()->click();
        QVERIFY(d->isVisible());
        QCOMPARE(int(p.Data(80)[2]), 0xFF);
        // No committed cell: no description file.
        QVERIFY(!QFile::exists(QString::fromStdString((p.dir.Path() / "00_05_00.txd").string())));

        d->Values()->setData(d->Values()->index(1, kParamColumnValue), QStringLiteral("1"),
                             Qt::EditRole);
        d->CancelButton()->click();
        QCOMPARE(d->result(), int(QDialog::Rejected));
        // Cancel drops the pending 1 but does not take back the applied 65535, so the low byte of
        // row 1 is still FF.
        QCOMPARE(int(p.Data(80)[3]), 0xFF);

        auto refused = p.Open(4, 80);
        refused->Values()->setData(refused->Values()->index(0, kParamColumnValue),
                                   QStringLiteral("0"), Qt::EditRole);
        p.grant = 0;
        refused->OkButton()->click();
        // Unlike Apply, a refused OK closes the dialog, as rejected and with nothing written.
        QCOMPARE(refused->result(), int(QDialog::Rejected));
        QCOMPARE(int(p.Data(80)[0]), 0x12);
    }

    void descriptionsFromAndToTheFile() {
        Project p;
        // After the first two lines come the type code 4 and the length 32, then one description
        // per row. Rows beyond the end of the file get the default text.
        WriteFileBytes(p.dir.Path() / "00_05_00.txd", "#x\r\n\r\n4\r\n32\r\neins\r\nzwei\r\n");
        auto d = p.Open(4, 80);
        QCOMPARE(d->Values()->Description(0), QStringLiteral("eins"));
        QCOMPARE(d->Values()->Description(1), QStringLiteral("zwei"));
        QCOMPARE(d->Values()->Description(2), QStringLiteral("2:"));
        TypeInto(d->List(), 1, kParamColumnDescription, QStringLiteral("Länge"));
        d->OkButton()->click();
        const std::string file = ReadFileBytes(p.dir.Path() / "00_05_00.txd");
        // The umlaut is written as the single Latin-1 byte E4. Rows without their own text are
        // written with their defaults. The search begins after the first line, so that line's
        // content is not checked.
        QVERIFY(file.find("\r\n\r\n4\r\n32\r\neins\r\nL\xE4nge\r\n2:\r\n3:\r\n") !=
                std::string::npos);
        // Another type code: the file is not used.
        auto other = p.Open(6, 81);
        QCOMPARE(other->Values()->Description(0), QStringLiteral("0:"));
    }

    void keysWrapAndEditWithAccess() {
        Project p;
        auto d = p.Open(4, 80);
        CParamTabDetailList* list = d->List();
        list->SetCursor(15, kParamColumnValue);
        QTest::keyClick(list, Qt::Key_Tab);
        QCOMPARE(list->CursorRow(), 0);
        // The cursor runs through description, then value, then the next row, skipping the row
        // column. From the last value it wraps to the first description, and Left goes the same
        // way back.
        QCOMPARE(list->CursorColumn(), int(kParamColumnDescription));
        QVERIFY(qobject_cast<QLineEdit*>(list->CellEditor()));
        QTest::keyClick(list->CellEditor(), Qt::Key_Up);  // commits, moves, does not edit
        QCOMPARE(list->CursorRow(), 15);
        QVERIFY(!list->CellEditor());
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->CursorRow(), 0);
        QTest::keyClick(list, Qt::Key_Left);
        QCOMPARE(list->CursorRow(), 15);
        QCOMPARE(list->CursorColumn(), int(kParamColumnValue));
        p.grant = 0;
        QTest::keyClick(list, Qt::Key_PageDown);
        // Without access the cursor still moves and wraps, but no edit field opens.
        QCOMPARE(list->CursorRow(), 0);
        QVERIFY(!list->CellEditor());
        QTest::keyClick(list, Qt::Key_5);
        QVERIFY(!list->CellEditor());
        list->SetCursor(3, kParamColumnRow);
        // Access is granted again, so that the column alone is what prevents editing.
        p.grant = 1;
        list->EditWithAccess();
        QVERIFY(!list->CellEditor());  // never in the first column
    }

    void copyBufferKinds() {
        Project p;
        auto d = p.Open(4, 80);
        CParamTabDetailList* list = d->List();
        // With the cursor in the row column, Ctrl+C copies the whole row, description and value.
        list->SetCursor(0, kParamColumnRow);
        QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(list->CopiedKind(), CParamTabDetailList::CopyKind::Row);
        list->SetCursor(1, kParamColumnValue);
        QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(list->CopiedKind(), CParamTabDetailList::CopyKind::Row);  // a row stays a row
        QCOMPARE(list->CopiedDescription(), QStringLiteral("1:"));
        list->SetCursor(4, kParamColumnValue);
        QTest::keyClick(list, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(d->Values()->Description(4), QStringLiteral("1:"));
        QCOMPARE(Value(*d, 4), QStringLiteral("0"));
        QVERIFY(!d->DescriptionsChanged());  // a paste is not a commit

        // Inside the edit field: Ctrl+C takes the selected characters, Ctrl+V puts them into a
        // cell and commits.
        list->SetCursor(0, kParamColumnValue);
        list->EditCursorCell();
        auto* field = qobject_cast<QLineEdit*>(list->CellEditor());
        // The cell holds 4660, so the first two characters are 46.
        field->setSelection(0, 2);
        QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(list->EditorText(), QStringLiteral("46"));
        QTest::keyClick(field, Qt::Key_Return);
        list->SetCursor(2, kParamColumnValue);
        list->EditCursorCell();
        QTest::keyClick(list->CellEditor(), Qt::Key_V, Qt::ControlModifier);
        QVERIFY(!list->CellEditor());
        QCOMPARE(Value(*d, 2), QStringLiteral("46"));
        QVERIFY(d->DescriptionsChanged());
    }

    void aTableChangedWhileTheEditorIsOpen() {
        Project p;
        auto d = p.Open(4, 80);
        d->Values()->setData(d->Values()->index(0, kParamColumnValue), QStringLiteral("1"),
                             Qt::EditRole);
        // The communication thread takes the table from the device meanwhile.
        {
            // The lock is held for this block only, so it is free again before the event and the
            // click reach the editor.
            auto m = p.doc.LockModel();
            m.Table(80)->Data()[0] = 0x77;
        }
        p.events.TablesChanged(0);
        QVERIFY(d->ChangedNotice()->isVisible());
        // No: the stored values are shown, nothing is written, the editor stays.
        p.asker.answers = {MsgAnswer::No};
        d->OkButton()->click();
        QCOMPARE(p.asker.asked.size(), 1);
        QVERIFY(d->isVisible());
        // The edited 1 is gone. The stored bytes are now 77 34, and 0x77 * 256 + 0x34 = 30516.
        QCOMPARE(Value(*d, 0), QStringLiteral("30516"));  // 0x7734
        QCOMPARE(int(p.Data(80)[0]), 0x77);
        QVERIFY(!d->ChangedNotice()->isVisible());

        // Changed again; Yes writes the editor's values over it.
        d->Values()->setData(d->Values()->index(0, kParamColumnValue), QStringLiteral("2"),
                             Qt::EditRole);
        {
            auto m = p.doc.LockModel();
            // Byte 5 belongs to row 2, which the editor did not touch. No event is sent this time,
            // yet OK asks again, so the question does not depend on the notice.
            m.Table(80)->Data()[5] = 0x01;
        }
        p.asker.answers = {MsgAnswer::Yes};
        d->OkButton()->click();
        QCOMPARE(p.asker.asked.size(), 2);
        QCOMPARE(d->result(), int(QDialog::Accepted));
        // Row 0 now holds 2, stored as 00 02, so its low byte is at position 1.
        QCOMPARE(int(p.Data(80)[1]), 2);

        // The project closes under an open editor: it goes.
        auto open = p.Open(4, 80);
        // The editor closes itself without a question, but the test still owns the object and can
        // read its result.
        Q_EMIT p.events.projectClosed();
        QCOMPARE(open->result(), int(QDialog::Rejected));
        QVERIFY(!open->isVisible());
    }

    // Under the upload release the device's copy would replace an edit of a table that device 2
    // synchronises: OK and "Übernehmen" ask first. "Ja" writes the values, switches the release
    // off and drops the upload already marked; "Nein" shows the stored values again.
    void anEditUnderTheUploadReleaseAsksFirst() {
        const struct {
            const char* name;
            bool upload;
            bool apply;
            bool typed;
            MsgAnswer answer;
        } cases[] = {
            {"OK, kept", true, false, true, MsgAnswer::Yes},
            {"OK, cancelled", true, false, true, MsgAnswer::No},
            {"Übernehmen, kept", true, true, true, MsgAnswer::Yes},
            {"Übernehmen, cancelled", true, true, true, MsgAnswer::No},
            {"nothing changed", true, true, false, MsgAnswer::No},
            {"download release", false, false, true, MsgAnswer::No},
        };
        for (const auto& c : cases) {
            Project p;
            {
                auto m = p.doc.LockModel();
                m.Table(80)->mode = kModeUsed | kModeAutosync | kModeUpload;
            }
            p.session.ThreadShared().selectedDevice = 2;
            if (c.upload)
                p.session.SwitchUploadRelease();
            else
                p.session.SwitchDownloadRelease(nullptr);
            auto d = p.Open(4, 80);
            if (c.typed) TypeInto(d->List(), 0, kParamColumnValue, QStringLiteral("300"));
            p.console.Clear();
            p.asker.answers = {c.answer};
            QTest::mouseClick(c.apply ? d->ApplyButton() : d->OkButton(), Qt::LeftButton);
            const bool asks = c.upload && c.typed;
            QVERIFY2(p.asker.asked == (asks ? QStringList{UploadEditQuestion()} : QStringList{}),
                     c.name);
            const bool kept = c.typed && (!asks || c.answer == MsgAnswer::Yes);
            QVERIFY2((p.Data(80)[1] == 0x2C) == kept, c.name);  // 300 = 0x012C
            if (asks) QVERIFY2(Value(*d, 0) == (kept ? "300" : "4660"), c.name);
            QVERIFY2(d->isVisible() == (c.apply || (asks && !kept)), c.name);
            QVERIFY2(p.session.Shared().uploadRelease == (c.upload && !(asks && kept)), c.name);
            const bool markDropped = asks && kept;
            auto m = p.doc.LockModel();
            QVERIFY2(((m.Table(80)->mode & kModeUpload) == 0) == markDropped, c.name);
            const bool offLine = !p.console.Texts().empty() &&
                                 p.console.Texts().front() == "VOK-Upload gesperrt ...";
            QVERIFY2(offLine == markDropped, c.name);
        }
    }
};

// Creates the QApplication that the widgets need before it runs the test slots.
QTEST_MAIN(ParamTabDetailTest)
#include "param_tab_detail_test.moc"
