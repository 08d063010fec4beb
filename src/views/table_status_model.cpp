#include "views/table_status_model.h"

#include "guikit/list_ctrl_basis.h"
#include "guikit/qt_text.h"

namespace trovana {

namespace {

bool IsChecksumColumn(int column) {
    return column == kStatusColumnPcCrc || column == kStatusColumnDeviceCrc;
}

// The vehicle-type list's checksums over all vehicle types (SCRC:PC, SCRC:Vok).
bool IsWholeChecksumColumn(int column) {
    return column == 5 || column == 6;
}

}  // namespace

TableStatusModel::TableStatusModel(StatusList list, QObject* parent)
    : QAbstractTableModel(parent),
      list_(list),
      rows_(static_cast<size_t>(StatusListRows(list))),
      texts_(rows_.size()),
      notes_(rows_.size()) {
    headers_ = {QStringLiteral("Nr."),     QStringLiteral("Name"),    QStringLiteral("Mode"),
                QStringLiteral("CRC:PC"),  QStringLiteral("CRC:Vok"), QStringLiteral("SCRC:PC"),
                QStringLiteral("SCRC:Vok")};
    // The vehicle-type list alone shows the checksum store and the whole table's checksum.
    if (list_ != StatusList::VehicleType) headers_ = headers_.mid(0, 5);
    for (size_t r = 0; r < rows_.size(); ++r) {
        rows_[r].table = StatusRowTable(list_, static_cast<int>(r));
        texts_[r].fill(QStringLiteral("-"));
    }
}

int TableStatusModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TableStatusModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(headers_.size());
}

QVariant TableStatusModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const auto r = static_cast<size_t>(index.row());
    const int c = index.column();
    const bool marked = (rows_[r].checksumsDiffer && IsChecksumColumn(c)) ||
                        (rows_[r].wholeTableDiffers && IsWholeChecksumColumn(c));
    const bool differs = rows_[r].checksumsDiffer || rows_[r].wholeTableDiffers;
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return texts_[r][static_cast<size_t>(c)];
        case kItemValueRole:
            return static_cast<uint>(rows_[r].itemValue);
        case Qt::FontRole:
            if (marked) {
                QFont bold;
                bold.setBold(true);
                return bold;
            }
            return {};
        case Qt::ToolTipRole:
        case Qt::AccessibleDescriptionRole:
            if (differs) return notes_[r];
            return {};
        default:
            return {};
    }
}

QVariant TableStatusModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    if (section < 0 || section >= headers_.size()) return {};
    return headers_[section];
}

Qt::ItemFlags TableStatusModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

bool TableStatusModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole ||
        !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    // rows_ stays as it is: itemValue keeps the state of the last refill, and only the shown text
    // changes.
    texts_[static_cast<size_t>(index.row())][static_cast<size_t>(index.column())] =
        value.toString();
    Q_EMIT dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

void TableStatusModel::Refill(std::vector<TableStatusRow> rows, const StandingNotes& notes) {
    const int columns = columnCount();
    for (size_t r = 0; r < rows_.size() && r < rows.size(); ++r) {
        std::array<QString, kStatusColumns> texts;
        for (size_t c = 0; c < texts.size(); ++c)
            texts[c] = FromCp1252(rows[r].texts[c]);
        QString note;
        if (rows[r].checksumsDiffer || rows[r].wholeTableDiffers)
            note = DifferingNote(notes, rows[r].catalogue, rows[r].table);
        const bool same = texts == texts_[r] && rows[r].itemValue == rows_[r].itemValue &&
                          rows[r].checksumsDiffer == rows_[r].checksumsDiffer &&
                          rows[r].wholeTableDiffers == rows_[r].wholeTableDiffers &&
                          rows[r].catalogue == rows_[r].catalogue && note == notes_[r];
        rows_[r] = std::move(rows[r]);
        texts_[r] = std::move(texts);
        notes_[r] = std::move(note);
        if (!same) {
            const int row = static_cast<int>(r);
            Q_EMIT dataChanged(index(row, 0), index(row, columns - 1));
        }
    }
}

void TableStatusModel::SetFirstHeader(const QString& text) {
    if (headers_.front() == text) return;
    headers_.front() = text;
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, 0);
}

}  // namespace trovana
