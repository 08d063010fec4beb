#pragma once
// "Versionen": the versions the project's history keeps (one for each save), and for the one
// chosen, table by table, what differs from the open project, value by value in the look of the
// comparison with a device. One action per table takes the earlier table back into the project
// after a question; the project is then modified, as after an edit. Nothing else changes: the
// history and the version are only read.

#include <QDialog>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "guikit/message_asker.h"
#include "model/state_compare.h"
#include "storage/project_history.h"

class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace trovana {

class CTrovana3Doc;
class ModelEvents;
class CompareValueModel;

class VersionsDlg final : public QDialog {
    Q_OBJECT
  public:
    // mayChange(catalogue number): the access check before a table is taken back (true: go on).
    VersionsDlg(CTrovana3Doc& doc, ModelEvents& events, MessageAsker& ask,
                std::function<bool(uint16_t)> mayChange, QWidget* parent = nullptr);
    ~VersionsDlg() override;

    QTableView* Versions() const { return versions_; }
    QTableView* Tables() const { return tables_; }
    QTableView* Values() const { return values_; }
    QLabel* State() const { return state_; }
    QPushButton* TakeButton() const { return take_; }

    // Takes the chosen table of the chosen version back into the project, after a question.
    void TakeBack();

  private:
    void LoadVersions();
    void ChooseVersion(int row);
    void Compare();
    void ChooseTable(int row);
    void ShowState(const QString& text);

    CTrovana3Doc& doc_;
    ModelEvents& events_;
    MessageAsker& ask_;
    std::function<bool(uint16_t)> mayChange_;
    std::vector<ProjectVersion> list_;
    int chosen_ = -1;
    std::unique_ptr<QTemporaryDir> scratch_;
    std::unique_ptr<CTrovana3Doc> version_;
    // The differing tables of the chosen version and the open project.
    std::vector<TableComparison> differing_;
    QStandardItemModel* versionRows_ = nullptr;
    QStandardItemModel* tableRows_ = nullptr;
    CompareValueModel* valueRows_ = nullptr;
    QTableView* versions_ = nullptr;
    QTableView* tables_ = nullptr;
    QTableView* values_ = nullptr;
    QLabel* state_ = nullptr;
    QPushButton* take_ = nullptr;
};

}  // namespace trovana
