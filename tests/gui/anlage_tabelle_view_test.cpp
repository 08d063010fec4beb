// The layout table view on a project in memory: its three lists, cell validation, row
// insertion and deletion, copy and paste, the calculator drop, the value fields, the related
// rows, applying the lists to the device tables byte for byte, and edits that are kept while
// new layout data arrives or the user cancels on the test's findings, and an apply the upload
// release would replace.
#include <QAbstractItemModelTester>
#include <QAction>
#include <QDropEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QtTest>
#include <deque>
#include <memory>

#include "comm/operator_session.h"
#include "gui_test_support.h"
#include "guikit/model_events.h"
#include "guikit/qt_text.h"
#include "guikit/upload_edit_question.h"
#include "model/anl_tab.h"
#include "model/document.h"
#include "model/param_tab.h"
#include "storage/layout_edit_load.h"
#include "test_support.h"
#include "views/anlage_tabelle_list.h"
#include "views/anlage_tabelle_model.h"
#include "views/anlage_tabelle_view.h"

using namespace trovana;
using namespace trovana::testing;

namespace {

struct FakeHost final : AnlageTabelleHost {
    std::deque<MsgAnswer> answers;
    QStringList asked;
    int grant = 1;
    int accessChecks = 0;
    QString flagsResult;  // null: the dialog hands back what it got
    int help = 0;

    MsgAnswer Ask(const QString& text, const QString&, MsgIcon, MsgButtons b) override {
        asked << text;
        if (!answers.empty()) {
            const MsgAnswer a = answers.front();
            answers.pop_front();
            return a;
        }
        return b == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::No;
    }
    int CheckAccess(int) override {
        ++accessChecks;
        return grant;
    }
    QString EditFlags(const QString& text, QWidget*) override {
        return flagsResult.isNull() ? text : flagsResult;
    }
    void ShowHelp() override { ++help; }
};

struct Row {
    uint16_t posPkt;
    uint32_t begin;
    uint32_t end;
};

// Devices 1 and 2 with `blocks` layout blocks; device 1 has segments 1..3 and device 2 segment 1,
// coupling 1 of device 1 joins its segment 2 to segment 1 of device 2, and power module 1 sits
// on segment 2.
struct Plant {
    TempDir dir;
    CollectingConsole console;
    CTrovana3Doc doc;
    OperatorSession session{doc, nullptr};
    ModelEvents events;
    FakeHost* host = nullptr;
    std::unique_ptr<CAnlageTabelleView> view;

    ~Plant() {
        view.reset();
        doc.SetViewUpdater(nullptr);
    }
    explicit Plant(int blocks = 4) {
        doc.SetConsole(&console);
        doc.SetViewUpdater(&events);
        if (!doc.CreateAllTables()) qFatal("no tables");
        {
            auto m = doc.LockModel();
            m.location().projectName = "Demo";
            m.location().projectDir = dir.Path();
            CGlobPrj& g = m.glob();
            g.maxDevice = 2;
            g.minDevice = 1;
            g.maxVehicleNumber = 200;
            g.maxVehicleType = 2;
            g.tables[0] = {"Vok-Parameter", kModeUsed | kModeAutosync, 188, kTypeParamTable, 0, 0};
            for (int t = 21; t < 21 + blocks; ++t)
                g.tables[static_cast<size_t>(t)] = {
                    "Anlage", kModeUsed | kModeAutosync, 240, kTypeLayout, 0, 0};
            g.layoutBlocks = 0;
            for (unsigned d = 1; d <= 2; ++d) {
                CTabPrj* p = m.Table(0, d, 0);
                p->SetTableLength(188, kClassParam);
                p->mode = kModeUsed | kModeAutosync;
                CPARAM_TAB_VOK image(p->Data());
                image.SetMaxVehicleNumber(200);
                image.SetMaxVehicleType(2);
                image.SetTableBytes(1, 188);
                for (int t = 21; t < 21 + blocks; ++t) {
                    CTabPrj* b = m.Table(static_cast<unsigned>(t), d, 0);
                    b->SetTableLength(240, kClassLayout);
                    b->mode = kModeUsed | kModeAutosync;
                    image.SetTableBytes(t, 240);
                }
            }
            CPARAM_TAB_VOK one(m.Table(0, 1, 0)->Data());
            one.SetPowerModuleOffset(10);
            one.SetModule(0, {5, 0x21, 2, 0x0A});
            one.SetCoupling(0, {7, 2, 2, 1});
        }
        SetRow(1, 1, {11, 1, 1000});
        SetRow(1, 2, {12, 1001, 2000});
        SetRow(1, 3, {13, 2001, 3000});
        SetRow(2, 1, {21, 100, 600});
        doc.ClearModified();
        session.ThreadShared().selectedDevice = 1;
        auto owned = std::make_unique<FakeHost>();
        host = owned.get();
        view = std::make_unique<CAnlageTabelleView>(doc, session, events, std::move(owned));
        view->Rebuild(1);
    }
    void SetRow(unsigned d, int s, Row r) {
        auto m = doc.LockModel();
        CANL_TAB_VOK row(m.Table(21 + static_cast<unsigned>(s - 1) / 15, d, 0)->Row((s - 1) % 15));
        row.SetPosPkt(r.posPkt);
        row.SetBegin(r.begin);
        row.SetEnd(r.end);
    }
    std::vector<uint8_t> Stored(unsigned t, unsigned d) {
        auto m = doc.LockModel();
        const auto data = m.Table(t, d, 0)->Data();
        return {data.begin(), data.end()};
    }
    CListTabelleAnlage* Segments() { return view->List(LayoutList::Segments); }
    QString Cell(LayoutList list, int r, int c) {
        AnlageTabelleModel* model = view->Model(list);
        return model->index(r, c).data().toString();
    }
    QString Seg(int r, int c) { return Cell(LayoutList::Segments, r, c); }
    // Types `text` into segment cell (r, c) as a person does and leaves the cell.
    void Type(LayoutList list, int r, int c, const QString& text) {
        CListTabelleAnlage* l = view->List(list);
        l->PlaceCursor(r, c);
        l->EditCursorCell(text.left(1));
        auto* field = qobject_cast<QLineEdit*>(l->CellEditor());
        QVERIFY(field);
        field->setText(text);
        l->CloseCellEditor();
    }
    QStringList ConsoleLines() {
        QStringList out;
        for (const auto& t : console.Texts())
            if (!t.empty()) out << FromCp1252(t);
        return out;
    }
};

QStringList RowTexts(Plant& p, LayoutList list, int r) {
    QStringList out;
    for (int c = 0; c < p.view->Model(list)->columnCount(); ++c)
        out << p.Cell(list, r, c);
    return out;
}

// A device row of 16 bytes from its fields (big-endian positions).
std::vector<uint8_t> DeviceRow(uint16_t posPkt, uint32_t begin, uint32_t end) {
    return {uint8_t(posPkt >> 8),
            uint8_t(posPkt),
            0,
            0,
            0,
            0,
            uint8_t(begin >> 16),
            uint8_t(begin >> 8),
            uint8_t(begin),
            uint8_t(end >> 16),
            uint8_t(end >> 8),
            uint8_t(end),
            0,
            0,
            0,
            0};
}

}  // namespace

class AnlageTabelleViewTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void initTestCase() { QVERIFY(LoadGerman()); }

    void listsShowTheEditModel() {
        Plant p;
        for (LayoutList l : {LayoutList::Segments, LayoutList::Couplings, LayoutList::PowerModules})
            QAbstractItemModelTester tester(p.view->Model(l),
                                            QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(p.view->Model(LayoutList::Segments)->rowCount(), 60);
        QCOMPARE(RowTexts(p, LayoutList::Segments, 1),
                 (QStringList{"2", "12", "1001", "2000", "0", "0", "0", "0", "0", "0", "00h", "0",
                              "0", "0", "0", "", "1000"}));
        QCOMPARE(RowTexts(p, LayoutList::Segments, 3).mid(0, 3), (QStringList{" 4", "---", ""}));
        // Combined length: the local row's length (1000) and the neighbour's end - begin (500).
        QCOMPARE(RowTexts(p, LayoutList::Couplings, 0),
                 (QStringList{"1", "7", "2", "2", "1", "1500"}));
        QCOMPARE(RowTexts(p, LayoutList::PowerModules, 0),
                 (QStringList{"1", "15", "5", "21h", "2", "0Ah"}));
        QCOMPARE(p.view->Field(ValueField::Offset)->text(), QStringLiteral("10"));
        QCOMPARE(p.view->DeviceGroup()->title(), QStringLiteral("Vok nr. : 1"));
        QCOMPARE(p.view->Model(LayoutList::Segments)
                     ->headerData(16, Qt::Horizontal, Qt::DisplayRole)
                     .toString(),
                 QStringLiteral("Seg. Länge"));
        QCOMPARE(p.view->Model(LayoutList::Couplings)
                     ->headerData(5, Qt::Horizontal, Qt::ToolTipRole)
                     .toString(),
                 QStringLiteral("Gesamte Länge Lokal Seg. + Nachbar Seg."));
        QVERIFY(!p.view->OkButton()->isEnabled());
        QVERIFY(!p.view->HasUnappliedChanges());
    }

    // "Länge" of a coupling: the local row's length and the neighbour's stored end - begin.
    void couplingLength_data() {
        QTest::addColumn<int>("local");
        QTest::addColumn<int>("device");
        QTest::addColumn<int>("segment");
        QTest::addColumn<QString>("length");
        QTest::newRow("both") << 2 << 2 << 1 << "1500";
        QTest::newRow("no local segment") << 0 << 2 << 1 << "500";
        QTest::newRow("local row without a segment") << 4 << 2 << 1 << "500";
        QTest::newRow("neighbour segment 99") << 2 << 2 << 99 << "1000";
        QTest::newRow("neighbour row empty") << 2 << 2 << 2 << "1000";
        QTest::newRow("no such device") << 2 << 3 << 1 << "1000";
    }
    void couplingLength() {
        QFETCH(int, local);
        QFETCH(int, device);
        QFETCH(int, segment);
        QFETCH(QString, length);
        Plant p;
        {
            auto m = p.doc.LockModel();
            CPARAM_TAB_VOK(m.Table(0, 1, 0)->Data())
                .SetCoupling(0, {7, uint8_t(local), uint8_t(device), uint8_t(segment)});
        }
        p.view->Rebuild(2);
        p.view->Rebuild(1);
        QCOMPARE(p.Cell(LayoutList::Couplings, 0, 5), length);
    }

    // A coupling's "Länge" follows the cells it depends on as each is committed: the local
    // segment's end and begin, and the coupling's own local and neighbour segment.
    void couplingLengthFollowsItsCells() {
        struct Step {
            LayoutList list;
            int row, column;
            const char* typed;
            const char* length;
        };
        const Step steps[] = {
            {LayoutList::Segments, 1, 3, "2500", "2000"},  // local 1001..2500, + 500
            {LayoutList::Segments, 1, 2, "1501", "1500"},  // local 1501..2500
            {LayoutList::Couplings, 0, 4, "99", "1000"},   // no neighbour row
            {LayoutList::Couplings, 0, 2, "0", "0"},       // no local segment either
        };
        Plant p;
        for (const Step& s : steps) {
            p.Type(s.list, s.row, s.column, QString::fromLatin1(s.typed));
            QCOMPARE(p.Cell(LayoutList::Couplings, 0, 5), QString::fromLatin1(s.length));
        }
    }

    void cellValidation_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QString>("console");
        // clang-format off
        QTest::newRow("reserved point") << 1 << "9999" << "0"
                                        << "Ungültiger Punkt - Reserviert" << "";
        QTest::newRow("other point")    << 1 << "4711" << "4711" << "" << "";
        QTest::newRow("begin too large") << 2 << "20000000" << "16777215"
                                         << "Warning! Wert zu groß.\n\nKorrigiert auf 16777215"
                                         << "Warning: Segment:2 Begin/End Error";
        QTest::newRow("end before begin") << 3 << "1000" << "1000" << ""
                                          << "Warning: Segment:2 Begin/End Error";
        QTest::newRow("H 238") << 4 << "238" << "238" << "" << "";
        QTest::newRow("H 239") << 4 << "239" << "0"
            << "Warning! Wert zu groß (Max: 238)\n\nIndex Hubhöhe korrigiert auf 0" << "";
        QTest::newRow("D 16") << 5 << "16" << "0"
            << "Warning! Wert zu groß (Max: 15)\n\nIndex Drehposition korrigiert auf 0" << "";
        QTest::newRow("Vh 3") << 8 << "3" << "3" << "" << "";
        QTest::newRow("A 16") << 6 << "16" << "0"
            << "Warning! Wert zu groß (Max: 15)\n\nIndex Abstand korrigiert auf 0" << "";
        QTest::newRow("Vf 16") << 7 << "16" << "0"
            << "Warning! Wert zu groß (Max: 15)\n\nIndex Fahrgeschwindigkeit korrigiert auf 0" << "";
        QTest::newRow("Vh 4") << 8 << "4" << "0"
            << "Warning! Wert zu groß (Max: 3)\n\nIndex Hubgeschwindigkeit korrigiert auf 0" << "";
        QTest::newRow("Vd 4") << 9 << "4" << "0"
            << "Warning! Wert zu groß (Max: 3)\n\nIndex Drehgeschwindigkeit korrigiert auf 0" << "";
        // A number the field cannot hold is shown as the field keeps it, and said once.
        QTest::newRow("P1 300") << 11 << "300" << "44" << "" << "Warning: 300 stored as 44";
        QTest::newRow("A -1") << 6 << "-1" << "255" << "" << "Warning: -1 stored as 255";
        QTest::newRow("N2 12a") << 14 << "12a" << "12" << "" << "";
        QTest::newRow("point 70000") << 1 << "70000" << "4464" << ""
                                     << "Warning: 70000 stored as 4464";
        QTest::newRow("description without brackets") << 15 << "Weiche [3]/a\\b"
                                                      << "Weiche 3ab" << "" << "";
        // clang-format on
    }
    void cellValidation() {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, warning);
        QFETCH(QString, console);
        Plant p;
        p.console.Clear();
        p.Type(LayoutList::Segments, 1, column, typed);
        QCOMPARE(p.Seg(1, column), shown);
        QCOMPARE(p.host->asked, warning.isEmpty() ? QStringList{} : QStringList{warning});
        QCOMPARE(p.ConsoleLines(), console.isEmpty() ? QStringList{} : QStringList{console});
        if (!console.isEmpty()) QCOMPARE(p.console.Lines().front().colour, 1);
        QVERIFY(p.view->HasUnappliedChanges());
        QVERIFY(p.view->OkButton()->isEnabled());
        QVERIFY(!p.view->LayoutLock());
    }

    void editsThatFillOtherCells() {
        Plant p;
        // A point typed into a row without a segment makes it one.
        p.Type(LayoutList::Segments, 3, 1, "40");
        QCOMPARE(RowTexts(p, LayoutList::Segments, 3).mid(1, 15),
                 (QStringList{"40", "0", "0", "0", "0", "0", "0", "0", "0", "00h", "0", "0", "0",
                              "0", ""}));
        // Begin and end give the length in six places.
        p.Type(LayoutList::Segments, 3, 2, "1000");
        p.Type(LayoutList::Segments, 3, 3, "1999");
        QCOMPARE(p.Seg(3, 16), QStringLiteral("  1000"));
        // A new module address moves the plant address; the offset moves them all.
        p.Type(LayoutList::PowerModules, 1, 2, "7");
        QCOMPARE(p.Cell(LayoutList::PowerModules, 1, 1), QStringLiteral("17"));
        p.view->ValueFieldEntered(ValueField::Offset);
        p.view->Field(ValueField::Offset)->setText("20");
        p.view->ValueFieldLeft(ValueField::Offset);
        QCOMPARE(p.Cell(LayoutList::PowerModules, 0, 1), QStringLiteral("25"));
        QCOMPARE(p.Cell(LayoutList::PowerModules, 1, 1), QStringLiteral("27"));
        p.view->ValueFieldEntered(ValueField::TypeCode);
        p.view->Field(ValueField::TypeCode)->setText("9000");
        p.view->ValueFieldLeft(ValueField::TypeCode);
        QCOMPARE(p.view->Field(ValueField::TypeCode)->text(), QStringLiteral("8191"));
        QVERIFY(p.view->State().Modified(LayoutPart::ValueFields));
        // A refused access puts the remembered text back and changes nothing.
        p.host->grant = 0;
        p.view->ValueFieldEntered(ValueField::FirstIkb);
        p.view->Field(ValueField::FirstIkb)->setText("99");
        p.view->ValueFieldLeft(ValueField::FirstIkb);
        QCOMPARE(p.view->Field(ValueField::FirstIkb)->text(), QStringLiteral("0"));
        // A key typed on the list opens the editor only with access; a refusal swallows it.
        p.host->grant = 0;
        p.Segments()->PlaceCursor(0, 4);
        QTest::keyClick(p.Segments(), Qt::Key_5);
        QVERIFY(!p.Segments()->CellEditor());
        p.host->grant = 1;
        QTest::keyClick(p.Segments(), Qt::Key_5);
        QVERIFY(p.Segments()->CellEditor());
        QTest::keyClick(p.Segments()->CellEditor(), Qt::Key_Tab);  // on to the next cell
        QCOMPARE(p.Seg(0, 4), QStringLiteral("5"));
        QCOMPARE(p.Segments()->CursorColumn(), 5);
        // Right from the last editable column wraps to the first editable one of the next row.
        p.Segments()->PlaceCursor(0, 15);
        QTest::keyClick(p.Segments(), Qt::Key_Right);
        QCOMPARE(p.Segments()->CursorRow(), 1);
        QCOMPARE(p.Segments()->CursorColumn(), 1);
        QTest::keyClick(p.Segments(), Qt::Key_Left);
        QCOMPARE(p.Segments()->CursorRow(), 0);
        QCOMPARE(p.Segments()->CursorColumn(), 15);
        // A flags value from the dialog is committed like a typed one.
        p.host->grant = 1;
        p.host->flagsResult = QStringLiteral("05h");
        QTest::mouseClick(
            p.Segments()->viewport(), Qt::LeftButton, {},
            p.Segments()->visualRect(p.view->Model(LayoutList::Segments)->index(0, 10)).center());
        QCOMPARE(p.Seg(0, 10), QStringLiteral("05h"));
    }

    void relatedRowsAreMarked() {
        Plant p;
        p.Segments()->PlaceCursor(1, 2);
        QCOMPARE(p.view->Model(LayoutList::Couplings)->Marks(), (std::set<int>{0}));
        QCOMPARE(p.view->Model(LayoutList::PowerModules)->Marks(), (std::set<int>{0}));
        QCOMPARE(p.view->Model(LayoutList::Segments)->index(0, 0).data(kItemValueRole).toUInt(),
                 0u);
        p.view->List(LayoutList::PowerModules)->PlaceCursor(0, 0);
        QCOMPARE(p.view->Model(LayoutList::Segments)->Marks(), (std::set<int>{1}));
        QCOMPARE(p.view->Model(LayoutList::PowerModules)->Marks(), (std::set<int>{}));
        // The cursor in a column that is not editable highlights its row.
        QCOMPARE(p.view->Model(LayoutList::PowerModules)->index(0, 3).data(kItemValueRole).toUInt(),
                 uint(kItemHighlighted));
        p.view->List(LayoutList::Couplings)->PlaceCursor(5, 1);  // local segment 0
        QCOMPARE(p.view->Model(LayoutList::Segments)->Marks(), (std::set<int>{}));
    }

    void deleteAndInsertRows() {
        Plant p;
        // Delete row 2: Yes, neighbours No, renumber No.
        p.host->answers = {MsgAnswer::Yes, MsgAnswer::No, MsgAnswer::No};
        p.Segments()->PlaceCursor(1, 1);
        p.view->DeleteRows();
        QCOMPARE(p.host->asked,
                 (QStringList{"Akt. Zeile/Segment in Anlagentabelle löschen ?",
                              "Verknüpfungen in den angrenzenden Vok aktualisieren ?",
                              "Positionspunkte anpassen ?"}));
        QCOMPARE(p.Seg(1, 1), QStringLiteral("13"));
        QCOMPARE(p.view->Model(LayoutList::Segments)->rowCount(), 60);
        QVERIFY(p.view->LayoutLock());
        QVERIFY(p.view->HasUnappliedChanges());
        // References to the deleted segment point at 99 now.
        QCOMPARE(p.Cell(LayoutList::Couplings, 0, 2), QStringLiteral("99"));
        QVERIFY(
            p.ConsoleLines().contains("Warning: IKB-Kopplung 1 LocalSegment 2 Deleted: Set to 99"));

        // Insert at the first row and renumber: 2, 3, ... until the first row without a segment.
        Plant q;
        q.host->answers = {MsgAnswer::Yes, MsgAnswer::No, MsgAnswer::Yes};
        q.Segments()->PlaceCursor(0, 1);
        q.view->InsertRows();
        QCOMPARE(q.Seg(0, 0), QStringLiteral("1"));
        QCOMPARE(q.Seg(1, 0), QStringLiteral("2"));
        QStringList points;
        for (int r = 0; r < 5; ++r)
            points << q.Seg(r, 1);
        QCOMPARE(points, (QStringList{"2", "3", "4", "5", "---"}));
        QCOMPARE(q.Seg(0, 2), QStringLiteral("0"));
        // References at or below the new row moved down with it.
        QCOMPARE(q.Cell(LayoutList::PowerModules, 0, 4), QStringLiteral("3"));

        // Nothing refers to segment 3: no refill, and the new bottom row is numbered M, empty.
        Plant e;
        e.host->answers = {MsgAnswer::Yes, MsgAnswer::No, MsgAnswer::No};
        e.Segments()->PlaceCursor(2, 1);
        e.view->DeleteRows();
        QCOMPARE(e.view->Model(LayoutList::Segments)->rowCount(), 60);
        QCOMPARE(RowTexts(e, LayoutList::Segments, 59).mid(0, 3), (QStringList{"60", "", ""}));
        QCOMPARE(e.Seg(2, 1), QStringLiteral("---"));

        // "No" to the first question changes nothing but still asks about the points.
        Plant r;
        r.Segments()->PlaceCursor(0, 1);
        r.view->DeleteRows();
        QCOMPARE(r.host->asked.size(), 2);
        QCOMPARE(r.Seg(0, 1), QStringLiteral("11"));
        QVERIFY(!r.view->LayoutLock());
    }

    void copyPasteAndContextMenu() {
        Plant p;
        p.Segments()->PlaceCursor(0, 1);
        p.Segments()->PlaceCursor(2, 1, true);
        QCOMPARE(p.Segments()->SelectedRows(), (std::pair<int, int>{0, 3}));
        p.view->CopyRows();
        {
            auto m = p.doc.LockModel();
            QCOMPARE(m.segmentClipboard().size(), size_t{3});
        }
        // On the last row only that row is written.
        p.Segments()->PlaceCursor(59, 1);
        p.view->PasteRows();
        QCOMPARE(p.Seg(59, 1), QStringLiteral("11"));
        QCOMPARE(p.Seg(59, 16), QStringLiteral("1000"));
        QCOMPARE(p.view->Model(LayoutList::Segments)->rowCount(), 60);

        p.Segments()->PlaceCursor(0, 2);
        auto menu = p.view->BuildContextMenu();
        QStringList enabled;
        for (QAction* a : menu->actions())
            if (!a->isSeparator()) enabled << QString::number(a->isEnabled());
        QCOMPARE(enabled, (QStringList{"1", "1", "1", "1", "1", "1"}));
        p.Segments()->PlaceCursor(0, 3);
        menu = p.view->BuildContextMenu();
        QVERIFY(!menu->actions().at(0)->isEnabled());
        // "Vorheriges Seg. Ende + 1" on the first row: begin 1; on a row without a segment it
        // becomes the reserved point with zeros, and with the same length as the one above.
        p.Segments()->PlaceCursor(0, 2);
        p.view->RunMenuCommand(kMenuBeginAfterPrevious);
        QCOMPARE(p.Seg(0, 2), QStringLiteral("1"));
        p.Segments()->PlaceCursor(3, 2);
        p.view->RunMenuCommand(kMenuBeginSameLength);
        QCOMPARE(RowTexts(p, LayoutList::Segments, 3).mid(1, 3),
                 (QStringList{"9999", "3001", "4000"}));
        QCOMPARE(p.Seg(3, 16), QStringLiteral("  1000"));
    }

    void calculatorDrop() {
        Plant p;
        p.view->resize(1400, 900);
        p.view->show();
        QVERIFY(QTest::qWaitForWindowExposed(p.view.get()));
        QMimeData payload;
        payload.setText(QStringLiteral("4500.5"));
        QWidget* viewport = p.Segments()->viewport();
        // A drag enters the list, then drops on cell (r, c).
        const auto dropAt = [&](int r, int c, Qt::KeyboardModifiers modifiers) {
            const QPoint at =
                p.Segments()->visualRect(p.view->Model(LayoutList::Segments)->index(r, c)).center();
            QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &payload, Qt::LeftButton,
                                  modifiers);
            QCoreApplication::sendEvent(viewport, &enter);
            QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &payload, Qt::LeftButton,
                            modifiers);
            QCoreApplication::sendEvent(viewport, &drop);
            return std::pair{enter.dropAction(), drop.isAccepted()};
        };
        // Ctrl held: copy, else move.
        QCOMPARE(dropAt(2, 3, Qt::ControlModifier), std::pair(Qt::CopyAction, true));
        QTRY_COMPARE(p.Seg(2, 3), QStringLiteral("4500"));
        QCOMPARE(p.Seg(2, 16), QStringLiteral("  2500"));
        QCOMPARE(p.host->accessChecks, 1);
        QVERIFY(p.view->HasUnappliedChanges());

        QCOMPARE(dropAt(2, 4, {}), std::pair(Qt::MoveAction, true));
        QTRY_COMPARE(p.host->asked, QStringList{"Ungültiges Feld"});
        QCOMPARE(p.Seg(2, 4), QStringLiteral("0"));
    }

    // Change a length, insert a segment, delete one, edit a coupling, test and apply: the
    // device's block and parameter table hold exactly the encoding worked out by hand.
    // What a reduced cell shows once committed is what OK stores and what the view shows after.
    void aReducedCellShowsWhatOkStores() {
        Plant p;
        p.console.Clear();
        p.Type(LayoutList::Segments, 1, 11, "300");
        p.Type(LayoutList::Couplings, 0, 1, "-1");
        QCOMPARE(p.Seg(1, 11), QStringLiteral("44"));
        QCOMPARE(p.Cell(LayoutList::Couplings, 0, 1), QStringLiteral("255"));
        QCOMPARE(p.ConsoleLines(),
                 (QStringList{"Warning: 300 stored as 44", "Warning: -1 stored as 255"}));
        p.host->answers = {MsgAnswer::Yes, MsgAnswer::No};
        QVERIFY(p.view->ApplyChanges(true));
        QCOMPARE(p.Stored(21, 1)[16 + 12], uint8_t{44});  // P1 of row 2
        QCOMPARE(p.Stored(0, 1)[108], uint8_t{255});      // coupling 1's address
        p.view->Rebuild(1);
        QCOMPARE(p.Seg(1, 11), QStringLiteral("44"));
        QCOMPARE(p.Cell(LayoutList::Couplings, 0, 1), QStringLiteral("255"));
    }

    void applyWritesTheLayoutEncoding() {
        Plant p;
        p.Type(LayoutList::Segments, 0, 3, "1100");
        p.host->answers = {MsgAnswer::Yes, MsgAnswer::No, MsgAnswer::No};
        p.Segments()->PlaceCursor(2, 1);
        p.view->InsertRows();
        p.Type(LayoutList::Segments, 2, 1, "20");
        p.Type(LayoutList::Segments, 2, 2, "3001");
        p.Type(LayoutList::Segments, 2, 3, "3500");
        p.host->answers = {MsgAnswer::Yes, MsgAnswer::No, MsgAnswer::No};
        p.Segments()->PlaceCursor(1, 1);
        p.view->DeleteRows();
        p.Type(LayoutList::Couplings, 0, 2, "2");
        QVERIFY(p.view->LayoutLock());
        // The test finds the gaps; "Abbrechen ?" No stores anyway.
        p.host->asked.clear();
        p.host->answers = {MsgAnswer::Yes, MsgAnswer::No};
        QVERIFY(p.view->ApplyChanges(true));
        QCOMPARE(p.host->asked, (QStringList{"Änderungen Übernehmen und neue Tabellen erzeugen ?",
                                             "Fehler gefunden ! Abbrechen ?"}));
        QVERIFY(!p.view->LayoutLock());
        QVERIFY(!p.view->HasUnappliedChanges());
        QVERIFY(!p.view->OkButton()->isEnabled());

        std::vector<uint8_t> block(240, 0);
        const auto put = [&block](int r, const std::vector<uint8_t>& bytes) {
            std::copy(bytes.begin(), bytes.end(), block.begin() + 16 * r);
        };
        put(0, DeviceRow(11, 1, 1100));     // 00 0B .. 00 00 01 00 04 4C
        put(1, DeviceRow(20, 3001, 3500));  // 00 14 .. 00 0B B9 00 0D AC
        put(2, DeviceRow(13, 2001, 3000));  // 00 0D .. 00 07 D1 00 0B B8
        QCOMPARE(p.Stored(21, 1), block);
        const std::vector<uint8_t> param = p.Stored(0, 1);
        // Module 1 lost its segment (99); coupling 1: address 7, local 2, device 2, segment 1.
        QCOMPARE(std::vector<uint8_t>(param.begin() + 44, param.begin() + 48),
                 (std::vector<uint8_t>{5, 0x21, 99, 0x0A}));
        QCOMPARE(std::vector<uint8_t>(param.begin() + 108, param.begin() + 112),
                 (std::vector<uint8_t>{7, 2, 2, 1}));
        QCOMPARE(param[40], uint8_t{0});
        QCOMPARE(param[41], uint8_t{10});
        QVERIFY(p.doc.IsModified());
    }

    void cancelOnFindingsKeepsTheEdits() {
        Plant p;
        const std::vector<uint8_t> before = p.Stored(21, 1);
        p.host->answers = {MsgAnswer::Yes, MsgAnswer::No, MsgAnswer::No};
        p.Segments()->PlaceCursor(1, 1);
        p.view->DeleteRows();  // leaves a gap: findings
        p.host->answers = {MsgAnswer::Yes, MsgAnswer::Yes};
        QVERIFY(!p.view->ApplyChanges(true));
        QCOMPARE(p.Stored(21, 1), before);
        QVERIFY(p.view->HasUnappliedChanges());
        QVERIFY(p.view->LayoutLock());
        QCOMPARE(p.Seg(1, 1), QStringLiteral("13"));

        // "No" to the first question applies nothing and keeps the flags.
        p.host->answers = {MsgAnswer::No};
        QVERIFY(p.view->ApplyChanges(true));
        QVERIFY(p.view->LayoutLock());
        QCOMPARE(p.Stored(21, 1), before);

        // Given up, the lock is gone and the main window's commands are free again.
        Plant q;
        q.host->answers = {MsgAnswer::Yes, MsgAnswer::No, MsgAnswer::No};
        q.Segments()->PlaceCursor(1, 1);
        q.view->InsertRows();
        QVERIFY(q.view->LayoutLock());
        q.view->DiscardChanges();
        QVERIFY(!q.view->LayoutLock());
        QVERIFY(!q.view->HasUnappliedChanges());

        // Without a device in range nothing happens at all.
        p.session.ThreadShared().selectedDevice = 9;
        p.host->asked.clear();
        QVERIFY(!p.view->ApplyChanges(true));
        QVERIFY(p.host->asked.isEmpty());
    }

    // "Test" runs the consistency test on the lists; the dummy rows it makes for a gap show.
    void testButtonShowsTheDummyRows() {
        Plant p;
        p.Type(LayoutList::Segments, 1, 1, "---");
        p.console.Clear();
        QTest::mouseClick(p.view->TestButton(), Qt::LeftButton);
        QCOMPARE(RowTexts(p, LayoutList::Segments, 1).mid(1, 3),
                 (QStringList{"9002", "140002", "140003"}));
        QVERIFY(p.view->HasUnappliedChanges());
        bool red = false;
        for (const ConsoleLine& line : p.console.Lines())
            red = red || line.colour == kColourRed;
        QVERIFY(red);
    }

    // Another device selected while the view was not shown: the lists still go to their own.
    void applyGoesToTheDeviceTheListsShow() {
        Plant p;
        p.Type(LayoutList::Segments, 0, 3, "1100");
        QVERIFY(p.view->HasUnappliedChanges());
        const std::vector<uint8_t> other = p.Stored(21, 2);
        p.session.ThreadShared().selectedDevice = 2;
        p.host->answers = {MsgAnswer::Yes, MsgAnswer::No};
        QVERIFY(p.view->ApplyChanges(true));
        QCOMPARE(p.Stored(21, 2), other);
        QCOMPARE(p.Stored(21, 1)[11], uint8_t{0x4C});  // 1100 = 00 04 4C
    }

    void arrivingLayoutWaitsForUnappliedEdits() {
        Plant p;
        p.Type(LayoutList::Segments, 0, 3, "1100");
        p.SetRow(1, 1, {11, 1, 900});  // the device sent another end meanwhile
        p.console.Clear();
        p.view->DeviceLayoutArrived(1);
        QCOMPARE(p.Seg(0, 3), QStringLiteral("1100"));
        QCOMPARE(p.ConsoleLines().size(), 1);
        // The thread's routine rebuild under the upload release brings no data: nothing said.
        p.view->DeviceLayoutArrived(1, false);
        QCOMPARE(p.ConsoleLines().size(), 1);
        QCOMPARE(p.Seg(0, 3), QStringLiteral("1100"));
        // F5 on the same device keeps them too.
        p.view->Rebuild(1);
        QCOMPARE(p.Seg(0, 3), QStringLiteral("1100"));
        // After the apply the held refill shows the device tables.
        p.host->answers = {MsgAnswer::Yes, MsgAnswer::No};
        QVERIFY(p.view->ApplyChanges(true));
        QVERIFY(!p.view->HasUnappliedChanges());
        QCOMPARE(p.Seg(0, 3), QStringLiteral("1100"));
        // Without edits the new data is shown at once.
        p.SetRow(1, 1, {11, 1, 800});
        p.view->DeviceLayoutArrived(1);
        QCOMPARE(p.Seg(0, 3), QStringLiteral("800"));
        // Another device after the main window's question: the edits are given up.
        p.Type(LayoutList::Segments, 0, 3, "700");
        p.view->Rebuild(2);
        QVERIFY(!p.view->HasUnappliedChanges());
        QCOMPARE(p.Seg(0, 1), QStringLiteral("21"));
    }

    // Under the upload release the device's blocks would replace the applied lists: OK asks
    // after "Änderungen Übernehmen ?". "Ja" stores them and switches the release off, "Nein"
    // shows the stored layout again; another release asks nothing.
    void okUnderTheUploadReleaseAsksFirst() {
        const struct {
            const char* name;
            bool upload;
            MsgAnswer answer;
        } cases[] = {
            {"kept", true, MsgAnswer::Yes},
            {"cancelled", true, MsgAnswer::No},
            {"autosync release", false, MsgAnswer::No},
        };
        const QString apply = QStringLiteral("Änderungen Übernehmen und neue Tabellen erzeugen ?");
        for (const auto& c : cases) {
            Plant p;
            if (c.upload)
                p.session.SwitchUploadRelease();
            else
                p.session.SwitchAutosyncRelease();
            const std::vector<uint8_t> before = p.Stored(21, 1);
            p.Type(LayoutList::Segments, 0, 3, "1100");
            p.host->asked.clear();
            p.host->answers = {MsgAnswer::Yes, c.answer};
            QTest::mouseClick(p.view->OkButton(), Qt::LeftButton);
            QStringList expected(apply);
            if (c.upload) expected << UploadEditQuestion();
            QVERIFY2(p.host->asked.mid(0, expected.size()) == expected, c.name);
            const bool kept = !c.upload || c.answer == MsgAnswer::Yes;
            const std::vector<uint8_t> after = p.Stored(21, 1);
            QVERIFY2((after[11] == 0x4C) == kept, c.name);  // 1100 = 00 04 4C
            if (!kept) QVERIFY2(after == before, c.name);
            const QString end = kept ? QStringLiteral("1100") : QStringLiteral("1000");
            QVERIFY2(p.Seg(0, 3) == end, c.name);
            QVERIFY2(!p.view->HasUnappliedChanges(), c.name);
            QVERIFY2(p.session.Shared().uploadRelease == (c.upload && !kept), c.name);
        }
    }

    // Seven layout blocks: 90 rows shown, and the stored rows beyond them survive an apply.
    void sevenBlocksKeepTheRowsBeyond90() {
        Plant p(7);
        p.SetRow(1, 95, {95, 50000, 50999});
        p.view->Rebuild(1);
        QCOMPARE(p.view->Model(LayoutList::Segments)->rowCount(), 90);
        const std::vector<uint8_t> beyond = p.Stored(27, 1);
        p.host->answers = {MsgAnswer::Yes, MsgAnswer::No, MsgAnswer::No};
        p.Segments()->PlaceCursor(89, 1);
        p.view->InsertRows();
        QCOMPARE(p.view->Model(LayoutList::Segments)->rowCount(), 91);
        p.host->answers = {MsgAnswer::Yes, MsgAnswer::No};
        QVERIFY(p.view->ApplyChanges(true));
        QCOMPARE(p.Stored(27, 1), beyond);
        QCOMPARE(p.Stored(26, 1).size(), size_t{240});
    }
};

QTEST_MAIN(AnlageTabelleViewTest)
#include "anlage_tabelle_view_test.moc"
