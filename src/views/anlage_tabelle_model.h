#pragma once
// One list of the layout table view as a table model over the view's sheet of texts: the texts
// a person sees, the related rows marked yellow, the row of a non-editable cursor column
// highlighted, and the header tooltips.

#include <QAbstractTableModel>
#include <QStringList>
#include <set>

#include "model/layout_sheet.h"

namespace trovana {

class AnlageTabelleModel final : public QAbstractTableModel {
    Q_OBJECT
  public:
    AnlageTabelleModel(LayoutList list, const LayoutSheet& sheet, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    LayoutList List() const { return list_; }
    // The sheet changed as a whole (a fill, rows inserted or removed).
    void Reset();
    // Cells of row r changed.
    void RowChanged(int r);
    // The header texts of the current language.
    void SetHeaders();
    void SetMarks(const std::vector<int>& rows);
    const std::set<int>& Marks() const { return marks_; }
    void SetHighlightedRow(int row);

  private:
    const std::string& Cell(int r, int c) const;

    LayoutList list_;
    const LayoutSheet& sheet_;
    QStringList headers_;
    QStringList tooltips_;
    std::set<int> marks_;
    int highlighted_ = -1;
};

}  // namespace trovana
