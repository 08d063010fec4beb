#include "dialogs/param_tab_detail_list.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

#include "dialogs/param_value_model.h"
#include "guikit/type_ahead.h"
#include "model/table_status.h"

namespace trovana {

namespace {
// The list kind of the parameter table editor (the status lists are 0..2).
constexpr int kParamListKind = 3;
}  // namespace

CParamTabDetailList::CParamTabDetailList(ParamValueModel& values,
                                         std::function<int(int)> checkAccess, QWidget* parent)
    : CListCtrlBasis(kParamListKind, parent),
      values_(values),
      checkAccess_(std::move(checkAccess)) {
    setModel(&values_);
    SetColumnEditable(kParamColumnRow, false);
}

void CParamTabDetailList::EditWithAccess(const QString& typed) {
    if (CursorRow() < 0 || CursorColumn() == kParamColumnRow) return;
    if (typed.isEmpty()) {
        if (checkAccess_(kAccessLevelAdmin) == 0) return;
        EditCursorCell();
        return;
    }
    // The access check may ask for the password: what is typed on meanwhile goes to the cell.
    QString text;
    {
        const TypeAheadCatcher catcher(typed);
        if (checkAccess_(kAccessLevelAdmin) == 0) return;
        text = catcher.Text();
    }
    EditCursorCell(text);
}

// Steps through the description and value columns, going on to the neighbouring row at either end.
// With 3 rows, +1 from row 2, column 2 gives column 3, past the last, so the cursor goes to row 0,
// column 1; -1 from there leads back to row 2, column 2.
void CParamTabDetailList::NextCell(int direction) {
    const int rows = values_.rowCount();
    const int last = values_.columnCount() - 1;
    // Without rows the remainders below would divide by zero.
    if (rows == 0) return;
    int row = std::max(CursorRow(), 0);
    int column = std::max(CursorColumn(), 0) + direction;
    if (column > last) {
        column = kParamColumnDescription;
        row = (row + 1) % rows;
    } else if (column < kParamColumnDescription) {
        column = last;
        row = (row + rows - 1) % rows;
    }
    SetCursor(row, column);
}

void CParamTabDetailList::MoveCursorByKey(int key, Qt::KeyboardModifiers) {
    const int rows = values_.rowCount();
    if (rows == 0) return;
    const int row = std::max(CursorRow(), 0);
    const int column = std::max(CursorColumn(), 0);
    switch (key) {
        case Qt::Key_Down:
            SetCursor((row + 1) % rows, column);
            break;
        case Qt::Key_Up:
            SetCursor((row + rows - 1) % rows, column);
            break;
        case Qt::Key_Right:
            NextCell(1);
            break;
        case Qt::Key_Left:
            NextCell(-1);
            break;
        // Page Down and Page Up go one row, not a page, and then try to edit the same column; in
        // column 0 just the cursor moves.
        case Qt::Key_PageDown:
            SetCursor((row + 1) % rows, column);
            EditWithAccess();
            break;
        case Qt::Key_PageUp:
            SetCursor((row + rows - 1) % rows, column);
            EditWithAccess();
            break;
        case Qt::Key_Tab:
            NextCell(1);
            EditWithAccess();
            break;
        case Qt::Key_Backtab:
            NextCell(-1);
            EditWithAccess();
            break;
        default:
            // Enter commits (the edit field has closed) and keeps the cell.
            break;
    }
}

void CParamTabDetailList::CharacterTyped(const QString& text) {
    EditWithAccess(text);
}

void CParamTabDetailList::CopyRequested() {
    const int row = CursorRow();
    if (row < 0 || checkAccess_(kAccessLevelAdmin) == 0) return;
    const int column = CursorColumn();
    if (copyKind_ == CopyKind::Row || column == kParamColumnRow) {
        copyKind_ = CopyKind::Row;
        copyDescription_ = values_.Description(row);
        copyValue_ = values_.Value(row);
    } else if (column == kParamColumnDescription) {
        copyKind_ = CopyKind::Description;
        copyDescription_ = values_.Description(row);
        copyValue_.clear();
    } else {
        copyKind_ = CopyKind::Value;
        copyValue_ = values_.Value(row);
        copyDescription_.clear();
    }
}

// The copied kind picks the target column, not the cursor: a copied description lands in the
// description of the cursor's row even when the cursor is on the value.
void CParamTabDetailList::PasteRequested() {
    const int row = CursorRow();
    if (row < 0 || copyKind_ == CopyKind::None || checkAccess_(kAccessLevelAdmin) == 0) return;
    // Written straight into the cells: a paste is not a commit.
    if (copyKind_ != CopyKind::Value)
        values_.setData(values_.index(row, kParamColumnDescription), copyDescription_,
                        Qt::EditRole);
    if (copyKind_ != CopyKind::Description)
        values_.setData(values_.index(row, kParamColumnValue), copyValue_, Qt::EditRole);
}

void CParamTabDetailList::CommitText(const QModelIndex& index, const QString& text) {
    const bool value = index.column() == kParamColumnValue && keep_;
    if (index.column() != kParamColumnRow)
        values_.setData(index, value ? keep_(text) : text, Qt::EditRole);
    scrollTo(index);
    Q_EMIT committed(index.row(), index.column());
}

bool CParamTabDetailList::EditorKey(QWidget* editor, QKeyEvent* event) {
    auto* field = qobject_cast<QLineEdit*>(editor);
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if (field && ctrl && event->key() == Qt::Key_C) {
        if (checkAccess_(kAccessLevelAdmin) != 0) editorText_ = field->selectedText();
        return true;
    }
    if (field && ctrl && event->key() == Qt::Key_V) {
        if (checkAccess_(kAccessLevelAdmin) == 0) return true;
        // Replaces the whole text, not just the selection; if nothing was copied in an edit field
        // before, the field becomes empty.
        field->setText(editorText_);
        CloseCellEditor();
        setFocus(Qt::OtherFocusReason);
        return true;
    }
    return CListCtrlBasis::EditorKey(editor, event);
}

}  // namespace trovana
