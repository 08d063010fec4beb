#pragma once
// The values of a table on two sides (the project and a device, or the project and an earlier
// version), one row each: place, field, the two values and a mark; a differing row is marked in
// every column.

#include <QAbstractTableModel>
#include <QString>
#include <vector>

#include "model/table_compare.h"

class QTableView;

namespace trovana {

class CompareValueModel final : public QAbstractTableModel {
  public:
    // otherSide: the header of the second value column ("Vok", "Version").
    CompareValueModel(QString otherSide, QObject* parent);

    void Refill(std::vector<ComparedValue> values);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    QString otherSide_;
    std::vector<ComparedValue> values_;
};

// The column widths of a view over the model.
void SetCompareColumnWidths(QTableView& view);

}  // namespace trovana
