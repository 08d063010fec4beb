#pragma once
// What a command's handler reaches: the frame and the feature controllers the application owns.

namespace trovana {

class CMainFrame;
class DeviceLogCommands;
class ExportCommands;
class OnlineViewCommands;
class ProjectCommands;
class SimulationCommands;
class VersionsCommand;

struct CommandTargets {
    CMainFrame& frame;
    ProjectCommands& project;
    VersionsCommand& versions;
    ExportCommands& exports;
    OnlineViewCommands& online;
    DeviceLogCommands& log;
    SimulationCommands& simulation;
};

}  // namespace trovana
