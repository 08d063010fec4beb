#pragma once
// What the communication thread keeps for one connection besides its transport: the step
// machine's position, the poll records, the online views, the simulation list, the device log
// and the report variables of the synchronisation test.

#include <cstdint>
#include <functional>

#include "comm/comm_state.h"
#include "comm/comm_steps.h"
#include "comm/device_log.h"
#include "comm/sim_list.h"
#include "comm/sync_test.h"
#include "comm/telegram.h"

namespace trovana {

// Called on the communication thread after each synchronisation report of the selected device.
using SyncReportObserver = std::function<void(const SyncReport& report)>;

struct CommSession {
    explicit CommSession(Console* console) : log(console) {}

    bool udp = false;
    bool running = false;  // the loop's run flag
    uint8_t currentDevice = 0;
    CommStep step = CommStep::ChooseDevice;
    uint16_t cursor = 0;
    uint8_t passCounter = 0;
    bool reportRequest = false;
    // Set by a report under automatic disconnection: the main window is to stop the connection.
    bool disconnectRequested = false;
    SyncReportState report;
    CommState state;
    CTelegram telegram;

    // The vehicle simulation; the online views are in `state`.
    bool simulation = false;
    CListFzSimu simList;

    DeviceLogRecorder log;
    uint8_t savedSelectedDevice = 0;

    // Clears what a start or a restart clears.
    void ResetPolling() {
        currentDevice = 0;
        step = CommStep::ChooseDevice;
        cursor = 0;
        state.subCommand = 0;
        state.subParameter = 0;
        state.ClearPollRecords();
    }
    // At the entry of the loop the online views and the simulation start switched off.
    void ResetViews() {
        simulation = false;
        state.views.SwitchAllOff();
    }
};

}  // namespace trovana
