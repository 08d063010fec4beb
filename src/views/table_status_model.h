#pragma once
// One list of the table status view as a table model over a snapshot of its rows. Row count
// and columns are fixed by the list; a refill changes only the cells whose text, colour or mark
// changed, so that an editor open over a cell stays.

#include <QAbstractTableModel>
#include <QStringList>
#include <array>
#include <vector>

#include "model/table_status.h"
#include "views/table_status_standing.h"

namespace trovana {

class TableStatusModel final : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit TableStatusModel(StatusList list, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // A cell editor's text replaces the cell's text until the next refill.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // notes: what becomes of the differing tables (their rows' tooltip).
    void Refill(std::vector<TableStatusRow> rows, const StandingNotes& notes = {});
    void SetFirstHeader(const QString& text);
    StatusList List() const { return list_; }
    const TableStatusRow& Row(int row) const { return rows_[static_cast<size_t>(row)]; }

  private:
    StatusList list_;
    std::vector<TableStatusRow> rows_;
    std::vector<std::array<QString, kStatusColumns>> texts_;
    std::vector<QString> notes_;
    QStringList headers_;
};

}  // namespace trovana
