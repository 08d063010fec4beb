#include "guikit/list_ctrl_basis.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>

#include "guikit/grid_delegate.h"
#include "guikit/qt_owned.h"

namespace trovana {

namespace {

constexpr int kPageRows = 10;

// Each key here needs a case in MoveCursorByKey: keyPressEvent accepts them all, so one without a
// case would be swallowed with no effect.
bool IsMovementKey(int key) {
    switch (key) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return true;
        default:
            return false;
    }
}

// The keys the edit field hands to its list: the others (Left, Right, Home, ...) stay in it.
bool IsEditorPassKey(int key) {
    return IsMovementKey(key) && key != Qt::Key_Left && key != Qt::Key_Right;
}

bool IsCopyOrPaste(const QKeyEvent* e) {
    return (e->modifiers() & Qt::ControlModifier) &&
           (e->key() == Qt::Key_C || e->key() == Qt::Key_V);
}

}  // namespace

CListCtrlBasis::CListCtrlBasis(int kind, QWidget* parent) : QTableView(parent), kind_(kind) {
    delegate_ = MakeOwned<CGridDelegate>(this);
    setItemDelegate(delegate_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Qt opens no editor on its own; OpenEditor forces each one.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Lets Tab and Backtab reach keyPressEvent instead of moving the focus to another widget.
    setTabKeyNavigation(true);
    setShowGrid(true);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setHighlightSections(false);
}

CListCtrlBasis::~CListCtrlBasis() = default;

void CListCtrlBasis::SetColumnEditable(int column, bool editable) {
    if (editable)
        notEditable_.erase(column);
    else
        notEditable_.insert(column);
}

void CListCtrlBasis::SetHexColumn(int column, bool hex) {
    if (hex)
        hexColumns_.insert(column);
    else
        hexColumns_.erase(column);
}

int CListCtrlBasis::CursorRow() const {
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

int CListCtrlBasis::CursorColumn() const {
    return currentIndex().isValid() ? currentIndex().column() : -1;
}

void CListCtrlBasis::SetCursor(int row, int column) {
    // std::clamp needs a low bound not above the high one, so empty models leave first. With 7
    // rows, a Page Down from row 2 asks for 12 and lands on 6.
    if (!model() || model()->rowCount() == 0 || model()->columnCount() == 0) return;
    row = std::clamp(row, 0, model()->rowCount() - 1);
    column = std::clamp(column, 0, model()->columnCount() - 1);
    const QModelIndex index = model()->index(row, column);
    setCurrentIndex(index);
    scrollTo(index);
    viewport()->update();
}

void CListCtrlBasis::ClearCursor() {
    if (editor_) CloseCellEditor();
    if (selectionModel()) {
        selectionModel()->clearSelection();
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    viewport()->update();
}

void CListCtrlBasis::EditCursorCell(const QString& typed) {
    OpenEditor({EditorKind::Text, {}, 0});
    auto* field = qobject_cast<QLineEdit*>(editor_.data());
    if (!field) return;
    if (typed.isEmpty()) {
        field->selectAll();
    } else {
        // The delegate has already filled in the cell's text; this replaces it, while
        // editorBefore_ keeps the old text for the comparison on closing.
        field->setText(typed);
        field->end(false);
    }
}

void CListCtrlBasis::ChooseAtCursor(const QStringList& entries, int preselected) {
    OpenEditor({EditorKind::Choice, entries, preselected});
    auto* box = qobject_cast<QComboBox*>(editor_.data());
    if (!box) return;
    const QPersistentModelIndex index = editorIndex_;
    connect(box, &QComboBox::activated, this, [this, box, index](int entry) {
        if (box == editor_.data()) CloseCellEditor();
        // The choice is handed on once the drop-down list has finished with the event: what it
        // starts (a message box, a refill) must not run inside the drop-down list's code. Closing
        // the editor hands it on at once, so a dialog's OK never misses it.
        choiceIndex_ = index;
        choiceEntry_ = entry;
        QTimer::singleShot(0, this, [this] { DeliverChoice(); });
    });
    // The list drops down at once, after the editor is in place.
    QTimer::singleShot(0, box, [box] {
        if (box->isVisible()) box->showPopup();
    });
}

void CListCtrlBasis::OpenEditor(const EditorRequest& request) {
    // Closing commits and may refill the model, so the current index is read only afterwards.
    if (editor_) CloseCellEditor();
    const QModelIndex index = currentIndex();
    if (!index.isValid()) return;
    // Set before edit(), which calls the delegate's createEditor, and that reads pending_.
    pending_ = request;
    editorBefore_ = index.data(Qt::DisplayRole).toString();
    editorIndex_ = index;
    // AllEditTriggers opens the editor in spite of NoEditTriggers; edit() still refuses a cell
    // whose model flags do not allow editing.
    if (!edit(index, QAbstractItemView::AllEditTriggers, nullptr)) {
        editorIndex_ = QPersistentModelIndex();
        return;
    }
    editor_ = indexWidget(index);
}

void CListCtrlBasis::DeliverChoice() {
    if (choiceEntry_ < 0) return;
    const QPersistentModelIndex index = choiceIndex_;
    const int entry = choiceEntry_;
    choiceIndex_ = QPersistentModelIndex();
    choiceEntry_ = -1;
    if (index.isValid()) Q_EMIT choiceMade(index.row(), index.column(), entry);
}

void CListCtrlBasis::CloseCellEditor() {
    DeliverChoice();
    const QPointer<QWidget> editor = editor_;
    if (!editor) return;
    // The editor is taken out of the list before its text is committed: the commit may show a
    // message box, ask for a password or refill the list, and the editor may be gone when it
    // returns. Nothing after this line touches the editor.
    const QPersistentModelIndex index = editorIndex_;
    const QString before = editorBefore_;
    auto* field = qobject_cast<QLineEdit*>(editor.data());
    const QString text = field ? field->text() : QString();
    editor_ = nullptr;
    editorIndex_ = QPersistentModelIndex();
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    if (field && index.isValid()) EditFieldClosed(index, before, text);
}

bool CListCtrlBasis::EditorFocusLost(QWidget* editor) {
    if (editor != editor_.data()) return false;
    // Focus that went to a part of the editor (its drop-down list) stays in it.
    if (editor->isActiveWindow() && QApplication::focusWidget() == editor) return false;
    for (const QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (w == editor) return false;
    const QPointer<CListCtrlBasis> self(this);
    CloseCellEditor();
    // Focus that left the program goes back to the list when the program is active again.
    if (self && QApplication::focusWidget() == nullptr) setFocus(Qt::OtherFocusReason);
    return true;
}

void CListCtrlBasis::commitData(QWidget* editor) {
    // Only the open editor, and only through the one way that takes it out first.
    if (editor && editor == editor_.data()) CloseCellEditor();
}

void CListCtrlBasis::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // A request for an editor that is no longer open (closed by a commit, or freed while a
    // message box ran) is dropped: the pointer may be dangling.
    if (!editor || editor != editor_.data()) return;
    editor_ = nullptr;
    editorIndex_ = QPersistentModelIndex();
    // The list moves its cursor itself; the view does not open the next cell's editor.
    if (hint == QAbstractItemDelegate::EditNextItem ||
        hint == QAbstractItemDelegate::EditPreviousItem)
        hint = QAbstractItemDelegate::NoHint;
    QTableView::closeEditor(editor, hint);
}

QWidget* CListCtrlBasis::CreateCellEditor(QWidget* parent, const QModelIndex&,
                                          const EditorRequest& request) {
    if (request.kind == EditorKind::Choice) {
        auto* box = MakeOwned<QComboBox>(parent);
        box->addItems(request.entries);
        box->setCurrentIndex(request.preselected);
        return box;
    }
    return MakeOwned<QLineEdit>(parent);
}

void CListCtrlBasis::EditFieldClosed(const QModelIndex& index, const QString& before,
                                     QString text) {
    // The suffix is added before the comparison: "1Fh" edited to "1F" becomes "1Fh" again and is
    // not written, while "20" is written as "20h".
    if (HexColumn(index.column()) && !text.endsWith(QLatin1Char('h'))) text += QLatin1Char('h');
    if (text != before) CommitText(index, text);
}

void CListCtrlBasis::CommitText(const QModelIndex& index, const QString& text) {
    if (model()) model()->setData(index, text, Qt::EditRole);
}

bool CListCtrlBasis::EditorKey(QWidget* editor, QKeyEvent* event) {
    const int key = event->key();
    const bool field = qobject_cast<QLineEdit*>(editor) != nullptr;
    // A drop-down list keeps its arrows and Enter; Tab leaves it as it leaves an edit field.
    const bool passes =
        field ? IsEditorPassKey(key) : (key == Qt::Key_Tab || key == Qt::Key_Backtab);
    if (!passes) return false;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const QPointer<CListCtrlBasis> self(this);
    CloseCellEditor();
    if (!self) return true;
    setFocus(Qt::OtherFocusReason);
    MoveCursorByKey(key, modifiers);
    return true;
}

void CListCtrlBasis::MoveCursorByKey(int key, Qt::KeyboardModifiers) {
    if (!model() || model()->rowCount() == 0) return;
    const int rows = model()->rowCount();
    const int columns = model()->columnCount();
    // Without a cursor the move starts from cell 0, 0; results outside the table are left to
    // SetCursor's clamping.
    int row = std::max(CursorRow(), 0);
    int column = std::max(CursorColumn(), 0);
    switch (key) {
        case Qt::Key_Up:
            --row;
            break;
        case Qt::Key_Down:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            ++row;
            break;
        case Qt::Key_Left:
            --column;
            break;
        case Qt::Key_Right:
            ++column;
            break;
        case Qt::Key_PageUp:
            row -= kPageRows;
            break;
        case Qt::Key_PageDown:
            row += kPageRows;
            break;
        case Qt::Key_Tab:
            // With 5 columns and 10 rows, Tab at row 2, column 4 goes to row 3, column 0; on the
            // last row column 5 is clamped back to 4.
            if (++column >= columns && row + 1 < rows) column = 0, ++row;
            break;
        case Qt::Key_Backtab:
            if (--column < 0 && row > 0) column = columns - 1, --row;
            break;
        default:
            return;
    }
    SetCursor(row, column);
}

void CListCtrlBasis::CharacterTyped(const QString& text) {
    const int column = CursorColumn();
    if (column < 0 || !ColumnEditable(column)) return;
    EditCursorCell(text);
}

void CListCtrlBasis::keyPressEvent(QKeyEvent* event) {
    if (IsMovementKey(event->key())) {
        MoveCursorByKey(event->key(), event->modifiers());
        event->accept();
        return;
    }
    if (IsCopyOrPaste(event)) {
        if (event->key() == Qt::Key_C)
            CopyRequested();
        else
            PasteRequested();
        event->accept();
        return;
    }
    const QString text = event->text();
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    // Ctrl and Alt combinations, other punctuation and keys that give no text go on to the base
    // class.
    if (plain && text.size() == 1 && (text[0].isLetterOrNumber() || text[0] == QLatin1Char('-'))) {
        CharacterTyped(text);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

bool CListCtrlBasis::event(QEvent* event) {
    // Copy and paste belong to the list before the main window's shortcuts see them.
    if (event->type() == QEvent::ShortcutOverride &&
        IsCopyOrPaste(static_cast<QKeyEvent*>(event))) {
        // Accepting the override makes Qt send the key on as an ordinary key press, which
        // keyPressEvent then handles.
        event->accept();
        return true;
    }
    return QTableView::event(event);
}

}  // namespace trovana
