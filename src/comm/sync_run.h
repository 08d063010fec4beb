#pragma once
// The synchronisation run: pushes every differing table of the chosen devices, one after the
// other, over the UDP connection.

#include <chrono>
#include <cstdint>
#include <vector>

#include "comm/comm_session.h"
#include "comm/shared_state.h"
#include "model/console.h"
#include "model/document.h"

namespace trovana {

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
};

// Runs over the devices in list order; restores the selected device at its end and when the
// user stops it (not when the connection is stopped).
void RunSynchronisation(SyncRunContext& context, const std::vector<uint8_t>& devices);

}  // namespace trovana
