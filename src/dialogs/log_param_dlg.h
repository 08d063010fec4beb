#pragma once
// "Vok Log Parametrierung": which events the device records. One row per event code 0..63 with
// the choices "Aus", "Ein" and "Ein mit Repeat", buttons that set groups of codes, and help.

#include <QAbstractTableModel>
#include <QDialog>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>

#include "comm/log_param_rows.h"

class QPushButton;

namespace trovana {

// The rows as a grid: code, event name and the three choices (the marked one shows "(x)").
class LogParamModel final : public QAbstractTableModel {
    Q_OBJECT
  public:
    LogParamModel(const LogParamValues& project, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    const LogParamRows& Rows() const { return rows_; }
    void Click(const QModelIndex& index);
    void Apply(LogParamPreset preset);

  private:
    LogParamRows rows_;
};

// Draws the choices of a row with an event as radio buttons.
class LogParamDelegate final : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

class ClistCtrlLogPar final : public QTableView {
    Q_OBJECT
  public:
    explicit ClistCtrlLogPar(QWidget* parent);
};

class CVokLogParamDlg final : public QDialog {
    Q_OBJECT
  public:
    // `help` opens the program's help at the log parameters' topic.
    CVokLogParamDlg(const LogParamValues& project, std::function<void()> help,
                    QWidget* parent = nullptr);

    // After OK: the values to store and whether any differs from the project's.
    const LogParamRows::Result& Result() const { return result_; }

    ClistCtrlLogPar* List() const { return list_; }
    LogParamModel* Model() const { return model_; }
    QPushButton* PresetButton(LogParamPreset preset) const;
    QPushButton* HelpButton() const { return helpButton_; }

  public Q_SLOTS:
    void accept() override;

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    LogParamValues project_;
    std::function<void()> help_;
    LogParamRows::Result result_;
    LogParamModel* model_ = nullptr;
    ClistCtrlLogPar* list_ = nullptr;
    std::vector<std::pair<LogParamPreset, QPushButton*>> presets_;
    QPushButton* helpButton_ = nullptr;
};

// The help topic of the log parameters.
inline constexpr int kHelpContextLogParams = 4103;

}  // namespace trovana
