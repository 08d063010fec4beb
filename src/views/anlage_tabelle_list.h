#pragma once
// A list of the layout table view (kind 0 segments, 1 IKB couplings, 2 power modules): the
// cursor moves from editable cell to editable cell, typing and double clicks open the editor
// after the access check, and the segment list alone selects several rows with Shift, inserts
// and deletes rows, copies and pastes them and takes values dropped from the calculator.

#include <QPoint>
#include <QString>
#include <functional>

#include "guikit/list_ctrl_basis.h"

namespace trovana {

class CListTabelleAnlage final : public CListCtrlBasis {
    Q_OBJECT
  public:
    CListTabelleAnlage(int kind, QWidget* parent = nullptr);

    // The access check before a key or click opens an editor or changes rows.
    void SetAccessCheck(std::function<bool()> check) { access_ = std::move(check); }
    // The selected rows (0-based), first and count; the cursor row when none is selected.
    std::pair<int, int> SelectedRows() const;
    // Moves the cursor; with `extend` (segment list) the selection grows from the previous row.
    void PlaceCursor(int row, int column, bool extend = false);

  Q_SIGNALS:
    void cellCommitted(int row, int column, QString text);
    void cursorRowChanged(int row);
    void insertKey();
    void deleteKey();
    void copyKey();
    void pasteKey();
    void flagsCellClicked(int row);
    void contextMenuAt(int row, int column, QPoint global);
    void valueDropped(int row, int column, QString text);

  protected:
    void MoveCursorByKey(int key, Qt::KeyboardModifiers modifiers) override;
    void CharacterTyped(const QString& text) override;
    void CommitText(const QModelIndex& index, const QString& text) override;
    void CopyRequested() override { Q_EMIT copyKey(); }
    void PasteRequested() override { Q_EMIT pasteKey(); }
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    bool Granted() const { return !access_ || access_(); }
    int NextEditable(int row, int column, int step, int& rowOut) const;

    std::function<bool()> access_;
    int anchorRow_ = 0;
};

}  // namespace trovana
