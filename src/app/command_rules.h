#pragma once
// When each command of the main window is enabled and checked: a pure function of the state the
// main window sees, so that the whole table can be checked without a window.

#include <array>
#include <cstdint>
#include <string>

namespace trovana {

// Pieces of the program a command needs beyond the main window. A command whose piece is
// missing stays in the menu, disabled.
enum Piece : uint32_t {
    kPieceStorage = 1u << 0,          // project files
    kPieceComm = 1u << 1,             // the communication thread
    kPieceStatusView = 1u << 2,       // table status view
    kPieceLayoutView = 1u << 3,       // layout table view
    kPieceProjectSettings = 1u << 4,  // project settings dialog
    kPieceExports = 1u << 5,          // export selection and the two exports
    kPieceOnlineViews = 1u << 6,      // IKB, vehicle and module views
    kPieceSimulation = 1u << 7,       // vehicle simulation window
    kPieceVehicleDialog = 1u << 8,    // vehicle number dialog of the vehicle commands
    kPieceLogDialog = 1u << 9,        // device log start dialog
    kPieceLogParamDialog = 1u << 10,  // device log parameter dialog
    kPieceSyncDialog = 1u << 11,      // synchronisation dialog
    kPieceTcpIpDialog = 1u << 12,     // IKB TCP/IP settings dialog
    kPiecePlantView = 1u << 13,       // plant overview
    kPieceAll = (1u << 14) - 1,
};

struct CommandState {
    bool projectOpen = false;     // P
    bool layoutLock = false;      // L
    bool online = false;          // O: the status is neither "OFFLINE" nor "NOT CONNECTED"
    bool deviceSelected = false;  // D
    bool udp = false;             // U
    bool notConnected = false;    // the status is "NOT CONNECTED"
    bool downloadRelease = false;
    bool uploadRelease = false;
    bool autosyncRelease = false;
    bool deviceLog = false;
    bool printableViewActive = false;  // the active view can print (the console has the focus)
    std::array<bool, 4> recentUsable{};
    uint32_t pieces = kPieceAll;
};

struct CommandUi {
    bool enabled = false;
    bool checked = false;
    bool operator==(const CommandUi&) const = default;
};

CommandUi CommandRule(int command, const CommandState& state);

// "&1. " followed by the name and, with a directory, " - " and the directory.
std::string RecentEntryText(int k, const std::string& name, const std::string& dir);
// An entry is usable unless its text is the bare number.
bool RecentEntryUsable(int k, const std::string& name, const std::string& dir);

}  // namespace trovana
