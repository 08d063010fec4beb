#pragma once
// The online views (IKB, vehicle, power module) and the four vehicle commands.

#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>

#include "guikit/model_events.h"

namespace trovana {

class CMainFrame;
class CTrovana3Doc;
class FrameUi;
class LanguageLoader;
class OperatorSession;
class SimulatedVehicleView;
class SimulationCommands;
struct FrameParts;
struct OnlineViewLinks;
struct SharedState;

class OnlineViewCommands {
  public:
    OnlineViewCommands(CMainFrame& frame, const FrameParts& parts, SimulationCommands& simulation);

    void OnIkbView();
    void OnVehicleView();
    void OnModuleView();
    void OnVehicleCommand(int command);
    // The vehicle view serves the simulated vehicles too.
    void UseCarrierViewsForSimulation();

  private:
    // What an online view needs of the program while it is open.
    OnlineViewLinks OnlineLinks();
    int CheckAccess(int level);
    bool Blocked();
    void SetSimulatedVehicleViews(
        std::function<std::unique_ptr<SimulatedVehicleView>(uint16_t vehicle)> make);

    CMainFrame& frame_;
    CTrovana3Doc& doc_;
    OperatorSession& session_;
    const SharedState& shared_;
    FrameUi& ui_;
    QPointer<ModelEvents> events_;
    LanguageLoader* language_;
    SimulationCommands& simulation_;
};

}  // namespace trovana
