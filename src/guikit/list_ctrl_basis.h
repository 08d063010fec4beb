#pragma once
// The grid list every table of the program is shown in: a table view over a model of a
// snapshot, with a cell cursor (the current index, outlined), row colours by the row's item
// value, columns that are not editable or hold hexadecimal values, the keys of the lists and an
// in-place editor (an edit field or a drop-down list) over the cursor cell. Lists of other kinds
// change its key handling and its editors through the hooks below.

#include <QAbstractItemDelegate>
#include <QPointer>
#include <QStringList>
#include <QTableView>
#include <cstdint>
#include <set>

class QLineEdit;

namespace trovana {

// The value of a row that picks its colours (a model answers it for every cell of the row).
inline constexpr int kItemValueRole = Qt::UserRole + 1;
inline constexpr uint32_t kItemGreyText = 0x100;
inline constexpr uint32_t kItemYellow = 0x200;
inline constexpr uint32_t kItemHighlighted = 0x400;

class CGridDelegate;

class CListCtrlBasis : public QTableView {
    Q_OBJECT
  public:
    explicit CListCtrlBasis(int kind, QWidget* parent = nullptr);
    ~CListCtrlBasis() override;

    int Kind() const { return kind_; }
    void SetColumnEditable(int column, bool editable);
    bool ColumnEditable(int column) const { return !notEditable_.contains(column); }
    // A hexadecimal column: an edited text gets a trailing "h".
    void SetHexColumn(int column, bool hex = true);
    bool HexColumn(int column) const { return hexColumns_.contains(column); }

    // The cell cursor; -1 when it is cleared.
    int CursorRow() const;
    int CursorColumn() const;
    // Moves the cursor (clamped to the cells there are) and selects its row.
    void SetCursor(int row, int column);
    void ClearCursor();

    // Opens the edit field over the cursor cell: with the cell's text all selected, or with the
    // typed character in its place.
    void EditCursorCell(const QString& typed = QString());
    // Opens a drop-down list over the cursor cell; each choice is reported by choiceMade.
    void ChooseAtCursor(const QStringList& entries, int preselected);
    QWidget* CellEditor() const { return editor_; }
    // Closes the open editor as losing the focus does: it commits (also a choice that waits).
    void CloseCellEditor();

  Q_SIGNALS:
    void choiceMade(int row, int column, int entry);

  protected:
    enum class EditorKind { Text, Choice };
    struct EditorRequest {
        EditorKind kind = EditorKind::Text;
        QStringList entries;
        int preselected = 0;
    };

    // Arrows one cell, Page Up/Down ten rows (clamped), Enter the next row, Tab the next cell.
    virtual void MoveCursorByKey(int key, Qt::KeyboardModifiers modifiers);
    virtual void CopyRequested() {}
    virtual void PasteRequested() {}
    // A digit, letter or minus typed on the list: opens the edit field on an editable column.
    virtual void CharacterTyped(const QString& text);
    // The editor for a request: an edit field or a plain drop-down list.
    virtual QWidget* CreateCellEditor(QWidget* parent, const QModelIndex& index,
                                      const EditorRequest& request);
    // The edit field closes: a hexadecimal column gets its "h", and a text that differs from the
    // cell's text when editing began goes to CommitText.
    virtual void EditFieldClosed(const QModelIndex& index, const QString& before, QString text);
    // Writes a committed text into the cell.
    virtual void CommitText(const QModelIndex& index, const QString& text);
    // A key typed into the open editor before it sees it; true when taken. The movement keys
    // close the edit field and move the list's cursor.
    virtual bool EditorKey(QWidget* editor, QKeyEvent* event);
    // The open editor lost the focus: true when it left the editor, which then commits.
    bool EditorFocusLost(QWidget* editor);

    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

  private:
    friend class CGridDelegate;
    void OpenEditor(const EditorRequest& request);
    // Hands on a choice made in the drop-down list, if one waits.
    void DeliverChoice();

    int kind_;
    std::set<int> notEditable_;
    std::set<int> hexColumns_;
    CGridDelegate* delegate_ = nullptr;
    EditorRequest pending_;
    QPointer<QWidget> editor_;
    QPersistentModelIndex editorIndex_;
    QString editorBefore_;
    QPersistentModelIndex choiceIndex_;
    int choiceEntry_ = -1;
};

}  // namespace trovana
