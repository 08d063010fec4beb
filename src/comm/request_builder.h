#pragma once
// The request builder of the communication thread: called once per pass, it builds at most one
// request into the telegram buffer.

#include "comm/comm_session.h"
#include "comm/shared_state.h"
#include "model/console.h"
#include "model/document.h"
#include "model/ui_port.h"

namespace trovana {

struct BuilderContext {
    CTrovana3Doc& doc;
    SharedState& shared;
    CommSession& session;
    Console* console = nullptr;
    UiPort* ui = nullptr;
    SyncReportObserver onReport;
};

// true when a request was built.
bool BuildNextRequest(BuilderContext& context);

// The synchronisation report, first thing of every job-pass call; prints only when a report is
// requested and the current device is the selected one.
void PrintSyncReport(BuilderContext& context);

// The selected device as the thread uses it: 0 for none, and for a value no device can have.
unsigned SelectedDevice(const SharedState& shared);

}  // namespace trovana
