#pragma once
// Command numbers of the main window's menu, toolbar and accelerators; all else of a command is
// its row in command_table.cpp.

namespace trovana {

enum Command : int {
    kCmdFileNew = 57600,
    kCmdFileOpen = 57601,
    kCmdPrint = 57607,
    kCmdAbout = 57664,
    kCmdExit = 57665,
    kCmdOpenProject = 32772,
    kCmdSelectDevice = 32773,
    kCmdDownloadRelease = 32774,
    kCmdUploadRelease = 32775,
    kCmdAutosyncRelease = 32776,
    kCmdStatusView = 32777,
    kCmdLayoutView = 32778,
    kCmdClearConsole = 32779,
    kCmdSaveProject = 32780,
    kCmdProjectSettings = 32781,
    kCmdNewProject = 32782,
    kCmdCloseProject = 32783,
    kCmdIkbView = 32785,
    kCmdVehicleView = 32786,
    kCmdModuleView = 32787,
    kCmdSimulation = 32788,
    kCmdLoginSoft = 32789,
    kCmdLoginHard = 32790,
    kCmdLogoutSoft = 32791,
    kCmdLogoutHard = 32792,
    kCmdToolbarSave = 32800,
    kCmdSerialPort = 32802,
    kCmdDeviceLog = 32803,
    kCmdRecent1 = 32804,
    kCmdRecent2 = 32805,
    kCmdRecent3 = 32806,
    kCmdRecent4 = 32807,
    kCmdExportDoc = 32809,
    kCmdLogParams = 32811,
    kCmdLogParamDownload = 32812,
    kCmdLogParamUpload = 32813,
    kCmdExportScl = 32814,
    kCmdHelp = 32839,
    kCmdConnection = 32874,
    kCmdToolbarDownload = 32875,
    kCmdToolbarUpload = 32876,
    kCmdAdminPassword = 32883,
    kCmdSync = 32884,
    kCmdSaveAs = 32885,
    kCmdTcpIp = 32886,
    // Commands of this program beyond those of the menu it follows.
    kCmdVersions = 33001,
    kCmdPlantView = 33002,
};

}  // namespace trovana
