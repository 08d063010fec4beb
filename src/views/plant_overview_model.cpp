#include "views/plant_overview_model.h"

#include <QBrush>
#include <QColor>
#include <QDateTime>

namespace trovana {

namespace {

const char* const kHeaders[kPlantColumns] = {"Vok", "Verbindung", "Tabellen",
                                             "Abweichende Tabellen", "Geprüft"};

QString SeenText(const PlantRow& row) {
    switch (row.seen) {
        case PlantSeen::Online:
            return QStringLiteral("ONLINE");
        case PlantSeen::Offline:
            return QStringLiteral("OFFLINE");
        case PlantSeen::NotChecked:
            break;
    }
    return QStringLiteral("noch nicht geprüft");
}

QString TablesText(const PlantRow& row) {
    if (row.seen == PlantSeen::NotChecked) return QString();
    if (row.seen == PlantSeen::Offline) return QStringLiteral("unbekannt");
    if (row.unreadable || !row.judged) return QStringLiteral("Prüfsummen nicht lesbar");
    if (row.standing.InStep()) return QStringLiteral("stimmen überein");
    return QStringLiteral("%1 abweichend").arg(row.standing.tables.size());
}

QString WhichText(const PlantRow& row) {
    if (row.seen != PlantSeen::Online || !row.judged) return QString();
    QStringList names;
    for (const DifferingTable& t : row.standing.tables)
        names << QString::fromStdString(DifferingTableName(t));
    return names.join(QStringLiteral(", "));
}

QString CheckedText(const PlantRow& row) {
    if (row.seen == PlantSeen::NotChecked) return QString();
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(row.checked.time_since_epoch())
            .count();
    return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("HH:mm:ss"));
}

}  // namespace

std::array<QString, kPlantColumns> PlantRowTexts(const PlantRow& row) {
    return {QString::number(row.device), SeenText(row), TablesText(row), WhichText(row),
            CheckedText(row)};
}

PlantOverviewModel::PlantOverviewModel(QObject* parent) : QAbstractTableModel(parent) {}

int PlantOverviewModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int PlantOverviewModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kPlantColumns;
}

QVariant PlantOverviewModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const auto r = static_cast<size_t>(index.row());
    const QString& text = texts_[r][static_cast<size_t>(index.column())];
    const PlantRow& row = rows_[r];
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
        case Qt::ToolTipRole:
            return text;
        case Qt::AccessibleDescriptionRole:
            return QString::fromUtf8(kHeaders[index.column()]);
        case Qt::ForegroundRole:
            if (row.seen == PlantSeen::Offline) return QBrush(QColor(0xA0, 0x00, 0x00));
            if (row.seen == PlantSeen::Online && (!row.judged || !row.standing.InStep()))
                return QBrush(QColor(0xB0, 0x50, 0x00));
            return {};
        default:
            return {};
    }
}

QVariant PlantOverviewModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
    if (orientation == Qt::Vertical) return section + 1;
    if (section < 0 || section >= kPlantColumns) return {};
    return QString::fromUtf8(kHeaders[section]);
}

void PlantOverviewModel::Refill(std::vector<PlantRow> rows) {
    if (rows.size() != rows_.size()) {
        beginResetModel();
        rows_ = std::move(rows);
        texts_.clear();
        for (const PlantRow& row : rows_)
            texts_.push_back(PlantRowTexts(row));
        endResetModel();
        return;
    }
    for (size_t r = 0; r < rows.size(); ++r) {
        auto texts = PlantRowTexts(rows[r]);
        const bool changed = texts != texts_[r];
        rows_[r] = std::move(rows[r]);
        if (!changed) continue;
        texts_[r] = std::move(texts);
        const int row = static_cast<int>(r);
        Q_EMIT dataChanged(index(row, 0), index(row, kPlantColumns - 1));
    }
}

}  // namespace trovana
