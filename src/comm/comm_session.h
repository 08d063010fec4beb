#pragma once
// What the communication thread keeps for one connection besides its transport: the step
// machine's position, the poll records, the online views, the simulation list, the device log
// and the report variables of the synchronisation test.

#include <cstdint>
#include <functional>

#include "comm/comm_state.h"
#include "comm/device_log.h"
#include "comm/sim_list.h"
#include "comm/sync_test.h"
#include "comm/telegram.h"

namespace trovana {

// Called on the communication thread after each synchronisation report of the selected device.
using SyncReportObserver = std::function<void(unsigned device, bool tablesDiffer)>;

struct CommSession {
    explicit CommSession(Console* console) : log(console) {}

    bool udp = false;
    bool running = false;  // the loop's run flag
    uint8_t currentDevice = 0;
    uint8_t step = 0;
    uint16_t cursor = 0;
    uint8_t passCounter = 0;
    bool reportRequest = false;
    // Set by a report under automatic disconnection: the main window is to stop the connection.
    bool disconnectRequested = false;
    SyncReportState report;
    CommState state;
    CTelegram telegram;

    // Online views.
    bool vehicleByNumber = false;
    bool vehicleByIndex = false;
    int64_t vehicleValue = 0;
    bool ikbView = false;
    int64_t ikbNumber = 0;
    bool moduleView = false;
    int64_t moduleNumber = 0;
    bool simulation = false;
    CListFzSimu simList;

    DeviceLogRecorder log;
    uint8_t savedSelectedDevice = 0;

    // Clears what a start or a restart clears.
    void ResetPolling() {
        currentDevice = 0;
        step = 0;
        cursor = 0;
        state.subCommand = 0;
        state.subParameter = 0;
        state.ClearPollRecords();
    }
    // At the entry of the loop the online views and the simulation start switched off.
    void ResetViews() {
        vehicleByNumber = vehicleByIndex = false;
        ikbView = moduleView = simulation = false;
        state.vehicleView.active = state.ikbView.active = state.moduleView.active = false;
    }
};

}  // namespace trovana
