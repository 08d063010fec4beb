#pragma once
// The rows of the parameter table editor: per value an empty first cell, its description and
// its value text, as the list shows and edits them.

#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

namespace trovana {

inline constexpr int kParamColumnRow = 0;
inline constexpr int kParamColumnDescription = 1;
inline constexpr int kParamColumnValue = 2;

class ParamValueModel final : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit ParamValueModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    void Reset(QStringList descriptions, QStringList values);
    void SetHeaders(const QStringList& headers);
    QString Description(int row) const { return descriptions_.value(row); }
    QString Value(int row) const { return values_.value(row); }
    const QStringList& Values() const { return values_; }
    const QStringList& Descriptions() const { return descriptions_; }
    // Replaces the value texts (same count) without touching the descriptions.
    void SetValues(const QStringList& values);

  private:
    QStringList descriptions_;
    QStringList values_;
    QStringList headers_;
};

}  // namespace trovana
