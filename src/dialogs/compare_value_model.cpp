#include "dialogs/compare_value_model.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QStringList>
#include <QTableView>

#include "guikit/qt_text.h"

namespace trovana {

namespace {

enum Column { kPlace, kField, kPc, kOther, kMark, kColumns };

}  // namespace

CompareValueModel::CompareValueModel(QString otherSide, QObject* parent)
    : QAbstractTableModel(parent), otherSide_(std::move(otherSide)) {}

void CompareValueModel::Refill(std::vector<ComparedValue> values) {
    beginResetModel();
    values_ = std::move(values);
    endResetModel();
}

int CompareValueModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(values_.size());
}

int CompareValueModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant CompareValueModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const ComparedValue& v = values_[static_cast<size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            switch (index.column()) {
                case kPlace:
                    return FromCp1252(v.place);
                case kField:
                    return FromCp1252(v.field);
                case kPc:
                    return FromCp1252(v.pc);
                case kOther:
                    return FromCp1252(v.device);
                case kMark:
                    return v.differs ? QStringLiteral("≠") : QString();
                default:
                    return {};
            }
        case Qt::BackgroundRole:
            if (v.differs) return QBrush(QColor(255, 214, 204));
            return {};
        case Qt::FontRole:
            if (v.differs) {
                QFont bold;
                bold.setBold(true);
                return bold;
            }
            return {};
        default:
            return {};
    }
}

QVariant CompareValueModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    const QStringList headers{QStringLiteral("Ort"), QStringLiteral("Feld"), QStringLiteral("PC"),
                              otherSide_, QString()};
    return section >= 0 && section < headers.size() ? headers[section] : QVariant();
}

void SetCompareColumnWidths(QTableView& view) {
    view.setColumnWidth(kPlace, 140);
    view.setColumnWidth(kField, 120);
    view.setColumnWidth(kPc, 100);
    view.setColumnWidth(kOther, 100);
}

}  // namespace trovana
