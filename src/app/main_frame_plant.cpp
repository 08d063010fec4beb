// The main window's part of the plant overview: its command, and selecting a device or
// synchronising the differing ones from its list.
#include "app/command_ids.h"
#include "app/main_frame.h"
#include "app/vok_syn_run.h"
#include "guikit/model_events.h"
#include "guikit/qt_owned.h"
#include "views/plant_overview_view.h"
#include "views/splitter_wnd.h"

namespace trovana {

namespace {

class FramePlantHost final : public PlantOverviewHost {
  public:
    explicit FramePlantHost(CMainFrame& frame) : frame_(frame) {}
    void SelectDevice(unsigned device) override { frame_.SelectFromPlant(device); }
    void Synchronise(const std::vector<unsigned>& devices) override {
        frame_.SynchroniseFromPlant(devices);
    }

  private:
    CMainFrame& frame_;
};

}  // namespace

void CMainFrame::AddPlantView() {
    auto* view = MakeOwned<CAnlagenUebersicht>(splitter_->Upper(), doc_, session_,
                                               std::make_unique<FramePlantHost>(*this));
    viewPlant_ = splitter_->AddView(view);
}

void CMainFrame::OnPlantView() {
    if (Blocked()) return;
    ShowUpperView(viewPlant_);
    if (QWidget* view = splitter_->View(viewPlant_)) view->setFocus(Qt::OtherFocusReason);
}

void CMainFrame::SelectFromPlant(unsigned device) {
    if (!CommandRule(kCmdSelectDevice, CurrentState()).enabled) return;
    RunNamed(kCmdSelectDevice, [this, device] {
        if (Blocked() || !LeaveDeviceForSelection()) return;
        SelectChosenDevice(static_cast<int>(device));
        ShowUpperView(viewStatus_);
        events_->TablesChanged(static_cast<int>(shared_.selectedDevice.load()));
    });
}

void CMainFrame::SynchroniseFromPlant(const std::vector<unsigned>& devices) {
    if (!CommandRule(kCmdSync, CurrentState()).enabled) return;
    RunNamed(kCmdSync, [this, &devices] {
        RunVokSyn(doc_, session_, ui_, *events_, this, devices);
        ShowReleaseImages();  // the run switched them off
    });
}

}  // namespace trovana
