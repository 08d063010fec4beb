#pragma once
// The synchronisation dialog: the devices to synchronise chosen from the project's devices, kept
// in the main project file, and the run started, followed and stopped from here.

#include <QDialog>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <vector>

#include "comm/sync_progress.h"

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;

namespace trovana {

class ModelEvents;
class OperatorSession;

// What the dialog says of a run: the device of how many, the table being written; at its end
// the devices it did not reach or did not bring into step.
QString SyncProgressText(const SyncProgress& progress);
// The bar's place of a run: a hundred steps per device, the written share of its tables; at
// its end a device not reached or left differing adds nothing.
int SyncProgressValue(const SyncProgress& progress);

// What the dialog asks of the main window.
struct SyncActions {
    // The chosen devices in list order; an empty list starts nothing.
    std::function<void(const std::vector<uint8_t>&)> start;
    std::function<void()> stop;
    // The same devices served all at once, each at the pacing of one; null: not offered.
    std::function<void(const std::vector<uint8_t>&)> startParallel;
};

// Releases off, then the run posted to the thread when there are devices.
SyncActions SessionSyncActions(OperatorSession& session);

class CVokSyn final : public QDialog {
    Q_OBJECT
  public:
    CVokSyn(int lowest, int highest, std::filesystem::path mainFile, SyncActions actions,
            QWidget* parent = nullptr);

    QTreeWidget* AvailableList() const { return available_; }
    QTreeWidget* ChosenList() const { return chosen_; }
    QStringList AvailableTexts() const;
    QStringList ChosenTexts() const;

    // One remembered item for both lists, as a click in either list leaves it; -1: none.
    void Remember(int item) { remembered_ = item; }
    void Add();
    void AddAll();
    void Remove();
    void RemoveAll();
    // Exactly these devices chosen, in this order (those of the project).
    void Choose(const std::vector<unsigned>& devices);
    // The run as on OK, the dialog stays open with every device available again.
    void Synchronise();
    void Stop();
    // Shows where the run stands; the run's news arrive through the events.
    void Follow(ModelEvents& events);
    void ShowProgress(const SyncProgress& progress);
    QLabel* ProgressLabel() const { return progressLabel_; }
    QProgressBar* ProgressBar() const { return progressBar_; }
    QPushButton* StopButton() const { return stopButton_; }
    QPushButton* SyncButton() const { return syncButton_; }
    // "Alle gleichzeitig": the chosen devices are kept in step at the same time; null when the
    // actions offer no parallel run.
    QCheckBox* ParallelSwitch() const { return parallel_; }

  public Q_SLOTS:
    void accept() override;

  private:
    void FillAvailable();
    void AppendChosen(const QString& text);
    void StartAndPersist();

    int lowest_;
    int highest_;
    std::filesystem::path mainFile_;
    SyncActions actions_;
    QTreeWidget* available_ = nullptr;
    QTreeWidget* chosen_ = nullptr;
    QCheckBox* parallel_ = nullptr;
    QLabel* progressLabel_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    QPushButton* stopButton_ = nullptr;
    QPushButton* syncButton_ = nullptr;
    int remembered_ = -1;
};

}  // namespace trovana
