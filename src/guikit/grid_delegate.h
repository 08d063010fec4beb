#pragma once
// Draws the cells of a grid list (row colours by item value, the outlined cursor cell) and
// makes its in-place editors.

#include <QStyledItemDelegate>

namespace trovana {

class CListCtrlBasis;

class CGridDelegate final : public QStyledItemDelegate {
    Q_OBJECT
  public:
    explicit CGridDelegate(CListCtrlBasis* list);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    // The list commits its editors itself.
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
    bool eventFilter(QObject* object, QEvent* event) override;

  private:
    CListCtrlBasis* list_;
};

// The colours of a row: background and text, from its index and item value.
struct RowColours {
    QColor fill;
    QColor text;
};
RowColours RowColoursFor(int row, uint32_t itemValue, const QPalette& palette);

}  // namespace trovana
