#pragma once
// What the main window's commands are enabled and checked by: the state the window sees. Each
// command's rule is a pure function of it (command_table.cpp), so that the whole table can be
// checked without a window.

#include <array>
#include <string>

namespace trovana {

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
    bool filesAvailable = true;  // the program has project files to open and save
    bool commAvailable = true;   // the program has a communication thread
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
