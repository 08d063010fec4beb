// The controllers' links to the main window and the parts of the program they work with.
#include "app/frame_controllers.h"

#include "app/app_settings.h"
#include "app/main_frame.h"
#include "guikit/qt_text.h"
#include "model/document.h"

namespace trovana {

DeviceLogCommands::DeviceLogCommands(CMainFrame& frame, const FrameParts& parts)
    : frame_(frame),
      doc_(*parts.doc),
      session_(*parts.session),
      ui_(*parts.ui),
      help_(frame.Help()),
      language_(&frame.Language()) {}

int DeviceLogCommands::CheckAccess(int level) {
    return frame_.CheckAccess(level);
}

SimulationCommands::SimulationCommands(CMainFrame& frame, const FrameParts& parts)
    : frame_(frame),
      doc_(*parts.doc),
      session_(*parts.session),
      ui_(*parts.ui),
      events_(&frame.Events()),
      simulation_(frame.SimulationSlot()) {}

int SimulationCommands::CheckAccess(int level) {
    return frame_.CheckAccess(level);
}

void SimulationCommands::SetSimulationWindowOpen(std::function<bool()> open) {
    frame_.SetSimulationWindowOpen(std::move(open));
}

OnlineViewCommands::OnlineViewCommands(CMainFrame& frame, const FrameParts& parts,
                                       SimulationCommands& simulation)
    : frame_(frame),
      doc_(*parts.doc),
      session_(*parts.session),
      shared_(session_.Shared()),
      ui_(*parts.ui),
      events_(&frame.Events()),
      language_(&frame.Language()),
      simulation_(simulation) {}

int OnlineViewCommands::CheckAccess(int level) {
    return frame_.CheckAccess(level);
}

bool OnlineViewCommands::Blocked() {
    return frame_.Blocked();
}

void OnlineViewCommands::SetSimulatedVehicleViews(
    std::function<std::unique_ptr<SimulatedVehicleView>(uint16_t vehicle)> make) {
    simulation_.SetSimulatedVehicleViews(std::move(make));
}

VersionsCommand::VersionsCommand(CMainFrame& frame, const FrameParts& parts)
    : frame_(frame), doc_(*parts.doc), ui_(*parts.ui), events_(&frame.Events()) {}

int VersionsCommand::CheckAccess(int level) {
    return frame_.CheckAccess(level);
}

bool VersionsCommand::Blocked() {
    return frame_.Blocked();
}

ProjectCommands::ProjectCommands(CMainFrame& frame, const FrameParts& parts)
    : frame_(frame),
      doc_(*parts.doc),
      session_(*parts.session),
      shared_(session_.Shared()),
      settings_(*parts.settings),
      ui_(*parts.ui),
      channel_(*parts.console),
      files_(parts.files),
      events_(&frame.Events()) {
    autoDisconnect_ = settings_.ReadAutodisconnect();
    session_.SetAutoDisconnect(autoDisconnect_);
}

ExportCommands::ExportCommands(CMainFrame& frame, const FrameParts& parts)
    : frame_(frame), doc_(*parts.doc), session_(*parts.session), ui_(*parts.ui) {}

}  // namespace trovana
