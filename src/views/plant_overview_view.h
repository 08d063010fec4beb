#pragma once
// "Anlagenübersicht": every device of the project in one list — whether it answers, whether its
// tables are in step and which differ, when that was checked. A sweep of the whole plant runs
// on the communication thread from here, with its progress and a stop; the rows also follow the
// selected device's synchronisation tests and the synchronisation runs. The list is refreshed
// at most every 40 ms, however fast the thread learns.

#include <QTimer>
#include <QWidget>
#include <memory>

#include "views/plant_overview_host.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;

namespace trovana {

inline constexpr int kHelpContextPlantView = 4104;

class CTrovana3Doc;
class OperatorSession;
class PlantOverviewModel;

class CAnlagenUebersicht final : public QWidget {
    Q_OBJECT
  public:
    CAnlagenUebersicht(CTrovana3Doc& doc, OperatorSession& session,
                       std::unique_ptr<PlantOverviewHost> host, QWidget* parent = nullptr);
    ~CAnlagenUebersicht() override;

    QTableView* List() const { return list_; }
    PlantOverviewModel* Model() const { return model_; }
    QPushButton* SweepButton() const { return sweepButton_; }
    QPushButton* StopButton() const { return stopButton_; }
    QPushButton* SyncButton() const { return syncButton_; }
    QProgressBar* Progress() const { return progress_; }
    QLabel* ProgressLabel() const { return progressLabel_; }
    // Refills now when anything changed since the last refill.
    void Refresh();
    // The devices that differ or do not answer.
    std::vector<unsigned> DevicesToSynchronise() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void StartSweep();
    void StopSweep();
    void RowChosen(int row);
    void ShowSweep();

    CTrovana3Doc& doc_;
    OperatorSession& session_;
    std::unique_ptr<PlantOverviewHost> host_;
    PlantOverviewModel* model_ = nullptr;
    QTableView* list_ = nullptr;
    QPushButton* sweepButton_ = nullptr;
    QPushButton* stopButton_ = nullptr;
    QPushButton* syncButton_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* progressLabel_ = nullptr;
    QLabel* summary_ = nullptr;
    QTimer refresh_;
    uint64_t shownVersion_ = ~uint64_t{0};
    int shownLowest_ = -1;
    int shownHighest_ = -1;
    bool shownRunning_ = false;
};

}  // namespace trovana
