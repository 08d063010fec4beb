#pragma once
// A list of the table status view (kind 0, 1 or 2): its typing editor CEditAllgTab and its mode
// selector CMyCombo, and copy and paste by key.

#include <QComboBox>
#include <QLineEdit>

#include "guikit/list_ctrl_basis.h"

namespace trovana {

// The edit field a typed character opens: whatever it holds when it closes goes into the cell
// it was opened on, unchanged.
class CEditAllgTab final : public QLineEdit {
    Q_OBJECT
  public:
    explicit CEditAllgTab(QWidget* parent = nullptr) : QLineEdit(parent) {}
};

// The mode selector over a "Mode" cell: the entries of the mode choices, in their order.
class CMyCombo final : public QComboBox {
    Q_OBJECT
  public:
    explicit CMyCombo(QWidget* parent = nullptr);
};

class CListControlType1 final : public CListCtrlBasis {
    Q_OBJECT
  public:
    CListControlType1(int kind, QWidget* parent = nullptr);

  Q_SIGNALS:
    void copyKey();
    void pasteKey();

  protected:
    void CopyRequested() override { Q_EMIT copyKey(); }
    void PasteRequested() override { Q_EMIT pasteKey(); }
    QWidget* CreateCellEditor(QWidget* parent, const QModelIndex& index,
                              const EditorRequest& request) override;
    void EditFieldClosed(const QModelIndex& index, const QString& before, QString text) override;
};

}  // namespace trovana
