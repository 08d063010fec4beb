// The vehicle simulation window: created on demand, modeless, and while it exists the main
// window does not close.
#include "app/simulation_commands.h"

#include "app/frame_ui.h"
#include "app/main_frame.h"
#include "dialogs/fz_sim_list_dlg.h"
#include "guikit/model_events.h"
#include "guikit/qt_owned.h"
#include "model/document.h"

namespace trovana {

void SimulationCommands::OnSimulation() {
    if (CheckAccess(kAccessAdmin) == 0) return;
    if (!simulation_) {
        SimulationWindowParts parts;
        parts.ui = &ui_;
        parts.runModal = [this](QDialog& dialog) { return ui_.RunSimulationDialog(dialog); };
        parts.post = [this](ThreadMessage message) { session_.Post(std::move(message)); };
        parts.positionBits = [this] {
            auto m = doc_.LockModel();
            return static_cast<unsigned>(m.glob().positionBits);
        };
        parts.makeView = makeSimulatedView_;
        parts.events = events_.get();
        parts.heldByDeviceLog = [this] { return session_.DeviceLogHoldsOnlineRecords(); };
        // It deletes itself when it is left; the main window can then make a new one.
        simulation_ = MakeOwned<CFzSimListDlg>(&frame_, std::move(parts));
        simulation_->setAttribute(Qt::WA_DeleteOnClose);
        SetSimulationWindowOpen([this] { return !simulation_.isNull(); });
    }
    simulation_->show();
    simulation_->raise();
    simulation_->activateWindow();
}

}  // namespace trovana
