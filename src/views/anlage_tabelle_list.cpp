#include "views/anlage_tabelle_list.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QTimer>
#include <algorithm>

#include "guikit/type_ahead.h"

namespace trovana {

namespace {
constexpr int kPageRows = 10;
// The view reads the flags text through kColFlags, so this index has to name the same column.
constexpr int kFlagsColumn = 10;
}  // namespace

CListTabelleAnlage::CListTabelleAnlage(int kind, QWidget* parent) : CListCtrlBasis(kind, parent) {
    if (kind == 0) {
        setSelectionMode(QAbstractItemView::MultiSelection);
        setAcceptDrops(true);
        // Qt delivers the drag events of an item view to its viewport, so the viewport has to
        // accept drops too.
        viewport()->setAcceptDrops(true);
        setDropIndicatorShown(false);
    }
}

std::pair<int, int> CListTabelleAnlage::SelectedRows() const {
    int first = -1;
    int last = -1;
    if (selectionModel()) {
        // The order of selectedRows() is not defined, so the lowest and highest row are searched
        // for and all between them counts as one block: rows 4, 2 and 3 give first 2, count 3.
        for (const QModelIndex& i : selectionModel()->selectedRows()) {
            first = first < 0 ? i.row() : std::min(first, i.row());
            last = std::max(last, i.row());
        }
    }
    // With neither a selection nor a cursor the result is -1 and 0, which callers have to test
    // for.
    if (first < 0) return {CursorRow(), CursorRow() >= 0 ? 1 : 0};
    return {first, last - first + 1};
}

void CListTabelleAnlage::PlaceCursor(int row, int column, bool extend) {
    if (!model() || model()->rowCount() == 0) return;
    if (CellEditor()) CloseCellEditor();
    // Read before setCurrentIndex moves the cursor, or the comparison at the end would find no
    // change.
    const int before = CursorRow();
    row = std::clamp(row, 0, model()->rowCount() - 1);
    column = std::clamp(column, 0, model()->columnCount() - 1);
    const QModelIndex index = model()->index(row, column);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    const bool many = extend && Kind() == 0;
    // The anchor stays put while Shift extends: from row 3, two steps down select 3 to 5, and one
    // step back up leaves 3 to 4.
    if (!many) anchorRow_ = row;
    const int top = std::min(anchorRow_, row);
    const int bottom = std::max(anchorRow_, row);
    const QItemSelection rows(model()->index(top, 0),
                              model()->index(bottom, model()->columnCount() - 1));
    selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
    viewport()->update();
    // A plain move is reported even when the row stays the same, an extending one only when the
    // row changes.
    if (row != before || !many) Q_EMIT cursorRowChanged(row);
}

// Walks cell by cell and wraps at the row ends. With six columns of which 1 to 4 are editable, a
// step right from row 2, column 4 skips column 5, wraps to row 3, skips column 0 and returns
// column 1 with rowOut 3. At the first or last row the start cell is returned.
int CListTabelleAnlage::NextEditable(int row, int column, int step, int& rowOut) const {
    const int columns = model()->columnCount();
    const int rows = model()->rowCount();
    int r = row;
    int c = column;
    // The bound ends the walk when no column is editable.
    for (int guard = 0; guard < columns * 2 + 2; ++guard) {
        c += step;
        if (c >= columns) {
            if (r + 1 >= rows) break;
            c = 0;
            ++r;
        } else if (c < 0) {
            if (r == 0) break;
            c = columns - 1;
            --r;
        }
        if (ColumnEditable(c)) {
            rowOut = r;
            return c;
        }
    }
    rowOut = row;
    return column;
}

void CListTabelleAnlage::MoveCursorByKey(int key, Qt::KeyboardModifiers modifiers) {
    if (!model() || model()->rowCount() == 0) return;
    // Without a cursor the indexes are negative; the move then starts from the first cell.
    const int row = std::max(CursorRow(), 0);
    const int column = std::max(CursorColumn(), 0);
    const bool shift = modifiers & Qt::ShiftModifier;
    int r = row;
    int c = column;
    switch (key) {
        case Qt::Key_Up:
            PlaceCursor(row - 1, column, shift);
            return;
        case Qt::Key_Down:
            PlaceCursor(row + 1, column, shift);
            return;
        case Qt::Key_PageUp:
            PlaceCursor(row - kPageRows, column, shift);
            return;
        case Qt::Key_PageDown:
            PlaceCursor(row + kPageRows, column, shift);
            return;
        case Qt::Key_Right:
        case Qt::Key_Tab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            c = NextEditable(row, column, 1, r);
            break;
        case Qt::Key_Left:
        case Qt::Key_Backtab:
            c = NextEditable(row, column, -1, r);
            break;
        default:
            return;
    }
    // Sideways moves pass no extend flag, so they reduce a selection of several rows to one.
    PlaceCursor(r, c);
}

void CListTabelleAnlage::CharacterTyped(const QString& text) {
    const int column = CursorColumn();
    if (column < 0 || !ColumnEditable(column)) return;
    // The access check may ask for the password: what is typed on meanwhile goes to the cell.
    QString typed;
    {
        const TypeAheadCatcher catcher(text);
        if (!Granted()) return;
        typed = catcher.Text();
    }
    EditCursorCell(typed);
}

void CListTabelleAnlage::CommitText(const QModelIndex& index, const QString& text) {
    Q_EMIT cellCommitted(index.row(), index.column(), text);
}

void CListTabelleAnlage::keyPressEvent(QKeyEvent* event) {
    // Both keys are consumed in the other lists as well and do not reach the base class there.
    if (event->key() == Qt::Key_Insert || event->key() == Qt::Key_Delete) {
        if (Kind() == 0) Q_EMIT(event->key() == Qt::Key_Insert ? insertKey() : deleteKey());
        event->accept();
        return;
    }
    CListCtrlBasis::keyPressEvent(event);
}

void CListTabelleAnlage::mousePressEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid() || event->button() != Qt::LeftButton) {
        // A right press is swallowed: the selection has to survive until contextMenuEvent decides
        // about it.
        if (event->button() != Qt::RightButton) QTableView::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    PlaceCursor(index.row(), index.column(), event->modifiers() & Qt::ShiftModifier);
    if (Kind() == 0 && index.column() == kFlagsColumn) Q_EMIT flagsCellClicked(index.row());
}

void CListTabelleAnlage::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid()) return;
    if (!Granted()) return;
    PlaceCursor(index.row(), index.column());
    if (ColumnEditable(index.column())) EditCursorCell();
}

void CListTabelleAnlage::wheelEvent(QWheelEvent* event) {
    if (CellEditor()) CloseCellEditor();
    QTableView::wheelEvent(event);
}

void CListTabelleAnlage::contextMenuEvent(QContextMenuEvent* event) {
    if (Kind() != 0) return;
    const QModelIndex index = indexAt(viewport()->mapFromGlobal(event->globalPos()));
    if (!index.isValid()) return;
    // A click inside the selected block moves only the cursor, so that a menu command still works
    // on the whole block; a click outside it selects the clicked row.
    if (!selectionModel()->isRowSelected(index.row(), QModelIndex()))
        PlaceCursor(index.row(), index.column());
    else
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    Q_EMIT contextMenuAt(index.row(), index.column(), event->globalPos());
}

void CListTabelleAnlage::dragEnterEvent(QDragEnterEvent* event) {
    if (Kind() == 0 && event->mimeData()->hasText()) {
        event->setDropAction((event->modifiers() & Qt::ControlModifier) ? Qt::CopyAction
                                                                        : Qt::MoveAction);
        event->accept();
        return;
    }
    event->ignore();
}

void CListTabelleAnlage::dragMoveEvent(QDragMoveEvent* event) {
    if (Kind() == 0 && event->mimeData()->hasText()) {
        // Set again on each move, so that pressing or releasing Ctrl during the drag switches
        // between copy and move.
        event->setDropAction((event->modifiers() & Qt::ControlModifier) ? Qt::CopyAction
                                                                        : Qt::MoveAction);
        event->accept();
        return;
    }
    event->ignore();
}

void CListTabelleAnlage::dropEvent(QDropEvent* event) {
    if (Kind() != 0 || !event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    const QModelIndex index = indexAt(event->position().toPoint());
    const QString text = event->mimeData()->text();
    // A drop beside the cells is still reported, with -1 for row and column; the receiver has to
    // handle that.
    const int row = index.isValid() ? index.row() : -1;
    const int column = index.isValid() ? index.column() : -1;
    event->setDropAction((event->modifiers() & Qt::ControlModifier) ? Qt::CopyAction
                                                                    : Qt::MoveAction);
    event->accept();
    // The access check may open a dialog: not while the drag is still running.
    QTimer::singleShot(0, this,
                       [this, row, column, text] { Q_EMIT valueDropped(row, column, text); });
}

}  // namespace trovana
