#pragma once
// The synchronisation dialog: the devices to synchronise chosen from the project's devices, kept
// in the main project file, and the run started and stopped from here.

#include <QDialog>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <vector>

class QTreeWidget;

namespace trovana {

class OperatorSession;

// What the dialog asks of the main window.
struct SyncActions {
    // The chosen devices in list order; an empty list starts nothing.
    std::function<void(const std::vector<uint8_t>&)> start;
    std::function<void()> stop;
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
    // The run as on OK, the dialog stays open with every device available again.
    void Synchronise();
    void Stop();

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
    int remembered_ = -1;
};

}  // namespace trovana
