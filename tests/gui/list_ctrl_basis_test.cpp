// The grid list base: its models under Qt's model checker, the row colours, the keys, the
// in-place editors and the cell texts that assistive technology reads.
#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QStandardItemModel>
#include <QtTest>
#include <memory>

#include "dialogs/param_value_model.h"
#include "guikit/grid_delegate.h"
#include "guikit/list_ctrl_basis.h"
#include "guikit/qt_owned.h"
#include "views/table_status_model.h"

using namespace trovana;

namespace {

// A list that counts the copy and paste keys it gets.
class CountingList final : public CListCtrlBasis {
  public:
    explicit CountingList(QWidget* parent) : CListCtrlBasis(0, parent) {}
    int copies = 0;
    int pastes = 0;

  protected:
    // The overrides replace the real handling with counters, so a test sees that a key reached the
    // list without looking at a clipboard.
    void CopyRequested() override { ++copies; }
    void PasteRequested() override { ++pastes; }
};

// The window is declared first and so destroyed last. The list is its child and goes with it,
// after the model, so `list` is a plain pointer that nothing here deletes.
struct Grid {
    QMainWindow window;
    QStandardItemModel model{20, 4};
    CountingList* list;
    int shortcutFired = 0;

    Grid() {
        for (int r = 0; r < 20; ++r) {
            // Each cell's text names its own place, row 7 column 2 holding "7/2", so a wrong cell
            // shows up in a comparison. The model takes ownership of each released item.
            for (int c = 0; c < 4; ++c)
                model.setItem(r, c,
                              std::make_unique<QStandardItem>(QStringLiteral("%1/%2").arg(r).arg(c))
                                  .release());
        }
        list = MakeOwned<CountingList>(&window);
        list->setModel(&model);
        window.setCentralWidget(list);
        // The main window's Ctrl+C must not take the list's key.
        auto* copy = MakeOwned<QAction>(&window);
        // A shortcut's default context is the whole window, so this action fires while the list
        // has focus unless the list claims the key first, when Qt offers it as a shortcut
        // override.
        copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
        window.addAction(copy);
        QObject::connect(copy, &QAction::triggered, [this] { ++shortcutFired; });
        window.resize(500, 500);
        window.show();
        list->setFocus();
    }
    // Needs a cell the constructor filled, rows 0 to 19 and columns 0 to 3, because item() returns
    // null for an empty place.
    QString Cell(int r, int c) const { return model.item(r, c)->text(); }
};

}  // namespace

class ListCtrlBasisTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void modelsPassTheModelTester() {
        TableStatusModel status(StatusList::VehicleType);
        // The tester listens to the model's signals and rechecks it after changes, so the refill
        // and the edits below are also tests of the notifications, reported as ordinary failures.
        QAbstractItemModelTester statusTester(
            &status, QAbstractItemModelTester::FailureReportingMode::QtTest);
        std::vector<TableStatusRow> rows(4);
        rows[1].texts.fill("x");
        rows[1].itemValue = 0x205;
        rows[1].checksumsDiffer = true;
        status.Refill(rows);
        QVERIFY(status.setData(status.index(1, 2), QStringLiteral("Blocked"), Qt::EditRole));
        QCOMPARE(status.data(status.index(1, 2), Qt::DisplayRole).toString(),
                 QStringLiteral("Blocked"));
        // The role has to return the whole value, 0x205, and not just its low byte 0x05.
        QCOMPARE(status.data(status.index(1, 0), kItemValueRole).toUInt(), 0x205u);
        QVERIFY(status.data(status.index(1, kStatusColumnDeviceCrc), Qt::FontRole)
                    .value<QFont>()
                    .bold());
        // Only the checksum column turns bold. An invalid variant elsewhere leaves the view's own
        // font in force.
        QVERIFY(!status.data(status.index(1, 1), Qt::FontRole).isValid());
        QCOMPARE(TableStatusModel(StatusList::Global).columnCount(), 5);
        QCOMPARE(status.columnCount(), 7);

        ParamValueModel values;
        QAbstractItemModelTester valuesTester(
            &values, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // One description for two values: row 1 exists because of its value, and its description
        // reads as empty.
        values.Reset({QStringLiteral("a")}, {QStringLiteral("1"), QStringLiteral("2")});
        QCOMPARE(values.Description(1), QString());
        QVERIFY(
            values.setData(values.index(1, kParamColumnValue), QStringLiteral("3"), Qt::EditRole));
        QVERIFY(
            !values.setData(values.index(1, kParamColumnRow), QStringLiteral("3"), Qt::EditRole));
        values.SetValues({QStringLiteral("7"), QStringLiteral("8")});
        QCOMPARE(values.Value(0), QStringLiteral("7"));
        // The flags must agree with setData, which refused this column above; otherwise a view
        // would open an editor whose text is then rejected.
        QVERIFY(!(values.flags(values.index(0, kParamColumnRow)) & Qt::ItemIsEditable));
    }

    void rowColoursByItemValue() {
        QPalette p;
        p.setColor(QPalette::Base, Qt::white);
        p.setColor(QPalette::Text, Qt::black);
        p.setColor(QPalette::Highlight, Qt::darkBlue);
        const QColor green(0xAA, 0xFF, 0xAA);
        // Rows 1 and 3 are both odd, but 0x200 turns row 3 yellow instead of green, so the flag
        // outranks the stripe. The low bits in 0x05 change nothing.
        const struct {
            int row;
            uint32_t item;
            QColor fill, text;
        } cases[] = {
            {0, 0, Qt::white, Qt::black},
            {1, 0x05, green, Qt::black},
            {2, 0x100, Qt::white, QColor(0xE1, 0xE1, 0xE1)},
            {3, 0x200, Qt::yellow, Qt::black},
            {4, 0x400, Qt::darkBlue, Qt::white},
        };
        for (const auto& c : cases) {
            const RowColours got = RowColoursFor(c.row, c.item, p);
            QCOMPARE(got.fill, c.fill);
            QCOMPARE(got.text, c.text);
        }
        // A dark theme keeps its colours, except on the fixed light fills.
        QPalette dark;
        dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
        dark.setColor(QPalette::Text, QColor(0xF0, 0xF0, 0xF0));
        QCOMPARE(RowColoursFor(0, 0, dark).text, QColor(0xF0, 0xF0, 0xF0));
        // Row 1 has a fixed light fill even in a dark theme, where the palette's 0xF0 text would
        // be hard to read, so its text is black.
        QCOMPARE(RowColoursFor(1, 0, dark).text, QColor(Qt::black));
    }

    void keysMoveTheCursor() {
        Grid g;
        struct Step {
            int fromRow, fromColumn;
            int key;
            int row, column;
        };
        // Page Up from row 3 would reach -7 and is clamped to 0. Left in column 0 stays put,
        // whereas Tab past column 3 wraps to the next row. Return moves down and keeps the column.
        const Step steps[] = {
            {15, 1, Qt::Key_PageDown, 19, 1},  // ten rows, clamped to the last
            {3, 1, Qt::Key_PageUp, 0, 1},
            {19, 1, Qt::Key_Down, 19, 1},
            {0, 0, Qt::Key_Up, 0, 0},
            {5, 0, Qt::Key_Right, 5, 1},
            {5, 0, Qt::Key_Left, 5, 0},
            {5, 3, Qt::Key_Tab, 6, 0},  // past the last column: the next row
            {5, 2, Qt::Key_Return, 6, 2},
        };
        for (const Step& s : steps) {
            g.list->SetCursor(s.fromRow, s.fromColumn);
            QTest::keyClick(g.list, Qt::Key(s.key));
            QCOMPARE(g.list->CursorRow(), s.row);
            QCOMPARE(g.list->CursorColumn(), s.column);
        }
        g.list->ClearCursor();
        QCOMPARE(g.list->CursorRow(), -1);

        // The cursor has just been cleared, so both keys must arrive even when no cell is current.
        QTest::keyClick(g.list, Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(g.list, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(g.list->copies, 1);
        QCOMPARE(g.list->pastes, 1);
        QCOMPARE(g.shortcutFired, 0);
    }

    void typingOpensTheEditFieldWithTheCharacter() {
        Grid g;
        g.list->SetHexColumn(2);
        g.list->SetColumnEditable(3, false);
        g.list->SetCursor(4, 1);
        QTest::keyClick(g.list, Qt::Key_7);
        auto* field = qobject_cast<QLineEdit*>(g.list->CellEditor());
        QVERIFY(field);
        // The typed character replaces the old "4/1" instead of being added to it. With the text
        // cursor behind it at 1, the next keys append and give "7-x".
        QCOMPARE(field->text(), QStringLiteral("7"));
        QCOMPARE(field->cursorPosition(), 1);
        QTest::keyClicks(field, "-x");
        // Down commits and moves on; Left and Right stay in the field.
        QTest::keyClick(field, Qt::Key_Left);
        QCOMPARE(g.list->CellEditor(), field);
        QTest::keyClick(field, Qt::Key_Down);
        // The editor is closed from here on, so `field` must not be used again.
        QVERIFY(!g.list->CellEditor());
        QCOMPARE(g.Cell(4, 1), QStringLiteral("7-x"));
        QCOMPARE(g.list->CursorRow(), 5);

        // A hexadecimal column gets its "h"; an unchanged text is not committed.
        g.list->SetCursor(2, 2);
        // The typed "a" is committed as "ah", the suffix coming from column 2 being set as
        // hexadecimal above.
        QTest::keyClick(g.list, Qt::Key_A);
        QTest::keyClick(g.list->CellEditor(), Qt::Key_Return);
        QCOMPARE(g.Cell(2, 2), QStringLiteral("ah"));
        g.list->SetCursor(2, 1);
        g.list->EditCursorCell();
        QCOMPARE(qobject_cast<QLineEdit*>(g.list->CellEditor())->selectedText(),
                 QStringLiteral("2/1"));
        g.model.item(2, 1)->setText(QStringLiteral("refilled"));  // a refill while editing
        // Qt's views normally reload an open editor when its cell changes; here the user's text
        // has to survive.
        QCOMPARE(qobject_cast<QLineEdit*>(g.list->CellEditor())->text(), QStringLiteral("2/1"));
        // The field still holds "2/1", the text it opened with. Writing that back on closing would
        // overwrite "refilled".
        g.list->CloseCellEditor();
        QCOMPARE(g.Cell(2, 1), QStringLiteral("refilled"));

        g.list->SetCursor(1, 3);
        QTest::keyClick(g.list, Qt::Key_5);
        QVERIFY(!g.list->CellEditor());
    }

    void dropDownReportsTheChoice() {
        Grid g;
        g.list->SetCursor(3, 2);
        QSignalSpy chosen(g.list, &CListCtrlBasis::choiceMade);
        g.list->ChooseAtCursor({QStringLiteral("a"), QStringLiteral("b")}, 1);
        auto* box = qobject_cast<QComboBox*>(g.list->CellEditor());
        QVERIFY(box);
        QCOMPARE(box->currentIndex(), 1);
        Q_EMIT box->activated(0);
        QTRY_COMPARE(chosen.count(), 1);
        QCOMPARE(chosen.at(0).at(0).toInt(), 3);
        QCOMPARE(chosen.at(0).at(2).toInt(), 0);
        g.list->CloseCellEditor();
        QVERIFY(!g.list->CellEditor());
    }

    void cellTextsReachAssistiveTechnology() {
        Grid g;
        // Qt owns and caches the interface, so the test does not delete it.
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(g.list);
        QVERIFY(table && table->tableInterface());
        QAccessibleInterface* cell = table->tableInterface()->cellAt(7, 2);
        QVERIFY(cell);
        QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("7/2"));
    }
};

// The Q_OBJECT class is defined in this source file, so its moc output has to be included after it
// or the program does not link.
QTEST_MAIN(ListCtrlBasisTest)
#include "list_ctrl_basis_test.moc"
