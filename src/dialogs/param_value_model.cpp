/*
 * Keeps the table as two parallel string lists, descriptions and values, and serves them to a view
 * as columns 1 and 2 beside an empty column 0. The value list sets the row count, and both lists
 * must stay equally long because data and setData index either one by row. Reset establishes that
 * length; setData and SetValues change texts without changing it. Texts are stored as given, with
 * no check of their content.
 */
#include "dialogs/param_value_model.h"

namespace trovana {

ParamValueModel::ParamValueModel(QObject* parent) : QAbstractTableModel(parent) {
    // Three entries from the start, since headerData indexes the list for sections 0 to 2 without
    // looking at its size.
    headers_ = {QString(), QString(), QString()};
}

int ParamValueModel::rowCount(const QModelIndex& parent) const {
    // A flat table: a cell has no children, so a valid parent gets 0.
    return parent.isValid() ? 0 : static_cast<int>(values_.size());
}

int ParamValueModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 3;
}

QVariant ParamValueModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int r = index.row();
    if (role == Qt::TextAlignmentRole && index.column() == kParamColumnRow)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    switch (index.column()) {
        case kParamColumnDescription:
            return descriptions_[r];
        case kParamColumnValue:
            return values_[r];
        default:
            return QString();
    }
}

QVariant ParamValueModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > 2)
        return {};
    return headers_[section];
}

Qt::ItemFlags ParamValueModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() != kParamColumnRow) f |= Qt::ItemIsEditable;
    return f;
}

// Column 0 and indexes outside the table are refused with false and no signal.
bool ParamValueModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole ||
        !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    const int r = index.row();
    if (index.column() == kParamColumnDescription)
        descriptions_[r] = value.toString();
    else if (index.column() == kParamColumnValue)
        values_[r] = value.toString();
    else
        return false;
    Q_EMIT dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

void ParamValueModel::Reset(QStringList descriptions, QStringList values) {
    beginResetModel();
    values_ = std::move(values);
    descriptions_ = std::move(descriptions);
    // Fits the descriptions to the values: 3 values with 1 description get two empty ones added,
    // while 5 descriptions are cut to the first 3.
    while (descriptions_.size() < values_.size())
        descriptions_.append(QString());
    descriptions_ = descriptions_.mid(0, values_.size());
    endResetModel();
}

void ParamValueModel::SetHeaders(const QStringList& headers) {
    headers_ = headers;
    while (headers_.size() < 3)
        headers_.append(QString());
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, 2);
}

void ParamValueModel::SetValues(const QStringList& values) {
    // Another count would break the pairing with the descriptions, so such a list is ignored.
    if (values.size() != values_.size()) return;
    values_ = values;
    // An empty table has no last row to name in the signal: rowCount() - 1 would be -1.
    if (!values_.isEmpty())
        Q_EMIT dataChanged(index(0, kParamColumnValue), index(rowCount() - 1, kParamColumnValue));
}

}  // namespace trovana
