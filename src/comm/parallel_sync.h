#pragma once
// Several devices kept in step at once over the one UDP socket of the connection. Every device
// has its own step machine, poll records, jobs, retry budgets and reports, and its own place in
// the pacing of one device (the reply wait, 2 ms after a reply, 50 ms after each request,
// 100 ms at a change of its connection status), so that no device sees more traffic than when
// it is served alone. Replies are told apart by their sender; a silent device costs only its
// own time. Each device's job marks of the shared tables stay with its own step machine: the
// project's tables carry only the project's marks, whatever the run does.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <vector>

#include "comm/comm_session.h"
#include "comm/device_link.h"
#include "comm/shared_state.h"
#include "comm/sync_progress.h"
#include "comm/ui_port.h"
#include "model/console.h"
#include "model/document.h"

namespace trovana {

// What the parallel work needs from the communication thread that runs it.
class ParallelHost {
  public:
    virtual ~ParallelHost() = default;
    // Handles the orders waiting in the thread's queue; false: end at once (the stop).
    virtual bool DispatchForParallel() = 0;
    // The user asked the synchronisation run to stop.
    virtual bool StopRequested() const = 0;
};

struct ParallelContext {
    CTrovana3Doc& doc;
    SharedState& shared;
    // The connection's transport (its UDP socket) and its clock.
    DatagramLink& link;
    ParallelHost& host;
    Console* console = nullptr;
    UiPort* ui = nullptr;
    // Each device is paced as the connection paces one.
    LinkTiming timing;
    // Every device's synchronisation reports.
    SyncReportObserver onReport;
    SyncProgressObserver onProgress;
    std::atomic<uint64_t>* requests = nullptr;
};

enum class ParallelWork : uint8_t {
    // Each device polled and synchronised as the connection does for the selected device,
    // under the releases that are on, until the host ends it.
    KeepInStep,
    // The synchronisation run for each device (its presence check, then every differing table
    // written), ending when every device is done or the user stops it.
    PushTables,
};

void RunParallel(ParallelContext& context, ParallelWork work, const std::vector<uint8_t>& devices);

}  // namespace trovana
