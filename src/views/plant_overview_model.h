#pragma once
// The rows of the plant overview as a table model: one row per device of the project with what
// is known of it. A refill changes only the cells whose text changed, so that the selection and
// the accessibility bus keep their place while the rows follow a sweep or a run.

#include <QAbstractTableModel>
#include <array>
#include <vector>

#include "comm/plant_watch.h"

namespace trovana {

inline constexpr int kPlantColumns = 5;

// A row's cell texts: device, connection, in step or how many differ, which, when checked.
std::array<QString, kPlantColumns> PlantRowTexts(const PlantRow& row);

class PlantOverviewModel final : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit PlantOverviewModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void Refill(std::vector<PlantRow> rows);
    const PlantRow& Row(int row) const { return rows_[static_cast<size_t>(row)]; }

  private:
    std::vector<PlantRow> rows_;
    std::vector<std::array<QString, kPlantColumns>> texts_;
};

}  // namespace trovana
