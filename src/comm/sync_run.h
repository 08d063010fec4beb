#pragma once
// The synchronisation run: pushes every differing table of the chosen devices, one after the
// other, over the UDP connection.

#include <chrono>
#include <cstdint>
#include <vector>

#include "comm/comm_session.h"
#include "comm/shared_state.h"
#include "comm/sync_progress.h"
#include "model/console.h"
#include "model/document.h"

namespace trovana {

// The first parameter of the run's thread message: 0 visits the devices one after another;
// this value serves them all at once, each at the pacing of one.
inline constexpr int64_t kSyncRunParallel = 1;

// What the run needs from the running connection.
class CommLink {
  public:
    virtual ~CommLink() = default;
    // Sends the request in the session's telegram to the selected device and evaluates the
    // reply; true when one came.
    virtual bool Exchange() = 0;
    // Handles waiting messages; false when the run must end at once (stop or restart).
    virtual bool DispatchForRun() = 0;
    virtual bool StopRequested() const = 0;
};

struct SyncRunContext {
    CTrovana3Doc& doc;
    SharedState& shared;
    CommSession& session;
    Console* console = nullptr;
    CommLink& link;
    // Told at each device's start, each table written and at the end.
    SyncProgressObserver onProgress = nullptr;
};

// Runs over the devices in list order; restores the selected device at its end and when the
// user stops it (not when the connection is stopped).
void RunSynchronisation(SyncRunContext& context, const std::vector<uint8_t>& devices);

// --- The pieces of one device's visit, shared by the sequential and the parallel run. -------

// The catalogue numbers the run visits for a device, in the run's order: the shared plain
// tables, the device's parameter and layout tables, the vehicle-type tables of each type.
std::vector<unsigned> RunTables(ModelAccess& m, unsigned device);
// How many of them differ in the device now.
size_t DifferingRunTables(ModelAccess& m, unsigned device, const std::vector<unsigned>& tables);
// Builds the write of table n into the session's telegram when it differs in the device, and
// does what the run does with a write it sends. false: nothing to send.
[[nodiscard]] bool PrepareRunWrite(ModelAccess& m, SharedState& shared, CommSession& session,
                                   unsigned device, unsigned n);
// The reply in the telegram accepts the write of `function` to `device`.
bool RunWriteAccepted(const CTelegram& telegram, uint8_t function, unsigned device);
// An accepted write: its console line, and the PC checksum taken as the device's.
void RecordRunWrite(CTrovana3Doc& doc, Console* console, unsigned device, unsigned n);
// "Vok[%d]-Synchronisation hold on at table %d".
std::string HoldOnLine(unsigned device, unsigned table);

}  // namespace trovana
