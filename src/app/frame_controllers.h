#pragma once
// The feature controllers of the main window, made once the window is up and gone before it.

#include "app/command_targets.h"
#include "app/device_log_commands.h"
#include "app/export_commands.h"
#include "app/online_view_commands.h"
#include "app/project_commands.h"
#include "app/simulation_commands.h"
#include "app/versions_command.h"

namespace trovana {

struct FrameControllers {
    FrameControllers(CMainFrame& frame, const FrameParts& parts)
        : log(frame, parts),
          simulation(frame, parts),
          online(frame, parts, simulation),
          project(frame, parts),
          versions(frame, parts),
          exports(frame, parts),
          targets{frame, project, versions, exports, online, log, simulation} {}

    DeviceLogCommands log;
    SimulationCommands simulation;
    OnlineViewCommands online;
    ProjectCommands project;
    VersionsCommand versions;
    ExportCommands exports;
    CommandTargets targets;
};

}  // namespace trovana
