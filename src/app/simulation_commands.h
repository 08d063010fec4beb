#pragma once
// The vehicle simulation window's command.

#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>

#include "guikit/model_events.h"

namespace trovana {

class CFzSimListDlg;
class CMainFrame;
class CTrovana3Doc;
class FrameUi;
class OperatorSession;
class SimulatedVehicleView;
struct FrameParts;

class SimulationCommands {
  public:
    SimulationCommands(CMainFrame& frame, const FrameParts& parts);

    void OnSimulation();
    // Makes the vehicle view of a simulated vehicle; without one the entries have no view.
    void SetSimulatedVehicleViews(
        std::function<std::unique_ptr<SimulatedVehicleView>(uint16_t vehicle)> make) {
        makeSimulatedView_ = std::move(make);
    }

  private:
    int CheckAccess(int level);
    void SetSimulationWindowOpen(std::function<bool()> open);

    CMainFrame& frame_;
    CTrovana3Doc& doc_;
    OperatorSession& session_;
    FrameUi& ui_;
    QPointer<ModelEvents> events_;
    // The frame's slot: the window is its child, and its thread messages go there.
    QPointer<CFzSimListDlg>& simulation_;
    std::function<std::unique_ptr<SimulatedVehicleView>(uint16_t vehicle)> makeSimulatedView_;
};

}  // namespace trovana
