#include "app/command_rules.h"

#include "app/command_ids.h"

namespace trovana {

namespace {

// A command's row before the pieces are checked: enabled covers the state condition only, and
// pieces of 0 means the main window alone suffices.
struct Rule {
    bool enabled;
    uint32_t pieces;
    bool checked = false;
};

Rule Describe(int command, const CommandState& s) {
    const bool P = s.projectOpen, L = s.layoutLock, O = s.online, D = s.deviceSelected, U = s.udp;
    switch (command) {
        case kCmdOpenProject:
        case kCmdFileOpen:
            return {true, kPieceStorage};
        case kCmdNewProject:
        case kCmdFileNew:
            return {true, kPieceStorage | kPieceProjectSettings};
        case kCmdSaveProject:
        case kCmdToolbarSave:
        case kCmdSaveAs:
        case kCmdCloseProject:
            return {P, kPieceStorage};
        case kCmdVersions:
            return {P && !L, kPieceStorage};
        case kCmdRecent1:
        case kCmdRecent2:
        case kCmdRecent3:
        case kCmdRecent4:
            return {s.recentUsable[static_cast<size_t>(command - kCmdRecent1)], kPieceStorage};
        case kCmdProjectSettings:
            return {P, kPieceProjectSettings};
        case kCmdExportDoc:
        case kCmdExportScl:
            return {P, kPieceExports};
        case kCmdExit:
        case kCmdAdminPassword:
        case kCmdAbout:
        case kCmdHelp:
        case kCmdClearConsole:
            return {true, 0};
        case kCmdSelectDevice:
            return {P && !L, 0};
        case kCmdDownloadRelease:
        case kCmdToolbarDownload:
            return {P && O && !L, 0, s.downloadRelease};
        case kCmdUploadRelease:
        case kCmdToolbarUpload:
            return {P && O && !L, 0, s.uploadRelease};
        case kCmdAutosyncRelease:
            return {P && O && !L, 0, s.autosyncRelease};
        case kCmdSync:
            return {U, kPieceSyncDialog};
        case kCmdStatusView:
            return {P, kPieceStatusView};
        case kCmdLayoutView:
            return {P, kPieceLayoutView};
        case kCmdPlantView:
            return {P, kPiecePlantView};
        case kCmdIkbView:
        case kCmdVehicleView:
        case kCmdModuleView:
            return {D && O, kPieceOnlineViews};
        case kCmdSimulation:
            return {P && O, kPieceSimulation};
        case kCmdLoginSoft:
        case kCmdLoginHard:
        case kCmdLogoutSoft:
        case kCmdLogoutHard:
            return {P && O, kPieceVehicleDialog};
        case kCmdDeviceLog:
            return {D && O, kPieceLogDialog, s.deviceLog};
        case kCmdLogParams:
            return {P && !L, kPieceLogParamDialog};
        case kCmdLogParamDownload:
        case kCmdLogParamUpload:
            return {D && O, 0};
        case kCmdSerialPort:
            return {!U, 0};
        case kCmdTcpIp:
            return {U, kPieceTcpIpDialog};
        case kCmdConnection:
            return {P, kPieceComm, s.notConnected};
        case kCmdPrint:
            return {P && s.printableViewActive, 0};
        default:
            return {false, 0};
    }
}

}  // namespace

CommandUi CommandRule(int command, const CommandState& state) {
    const Rule r = Describe(command, state);
    // Every needed bit must be set, not just one. kCmdNewProject needs 1 | 16 = 17; with storage
    // alone present, 1 & 17 = 1 differs from 17 and the command is disabled. A need of 0 passes
    // with any state.
    const bool present = (state.pieces & r.pieces) == r.pieces;
    // The check mark is kept even when the command is disabled.
    return {r.enabled && present, r.checked};
}

std::string RecentEntryText(int k, const std::string& name, const std::string& dir) {
    std::string text = "&" + std::to_string(k) + ". " + name;
    if (!dir.empty()) text += " - " + dir;
    return text;
}

bool RecentEntryUsable(int k, const std::string& name, const std::string& dir) {
    // An entry with a directory but no name counts as usable, because its text is longer than the
    // bare number.
    return RecentEntryText(k, name, dir) != "&" + std::to_string(k) + ". ";
}

}  // namespace trovana
