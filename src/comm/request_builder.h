#pragma once
// The request builder of the communication thread: called once per pass, it builds at most one
// request into the telegram buffer.

#include "comm/comm_session.h"
#include "comm/deliveries.h"
#include "comm/shared_state.h"
#include "comm/ui_port.h"
#include "model/console.h"
#include "model/document.h"
#include "model/job_marks.h"

namespace trovana {

struct BuilderContext {
    CTrovana3Doc& doc;
    SharedState& shared;
    CommSession& session;
    Console* console = nullptr;
    UiPort* ui = nullptr;
    SyncReportObserver onReport;
    // Where the step machine keeps its job marks; null: on the project's tables.
    JobMarks* marks = nullptr;
};

// true when a request was built. Takes the model lock while it builds; the synchronisation
// report's window messages and its observer follow once the lock is released.
[[nodiscard]] bool BuildNextRequest(BuilderContext& context);
// The same under the held lock: what the report posts or tells is added to `later`, for the
// caller to deliver after the release.
[[nodiscard]] bool BuildNextRequest(ModelAccess& m, BuilderContext& context, Deliveries& later);

// The selected device as the thread uses it: 0 for none, and for a value no device can have.
unsigned SelectedDevice(const SharedState& shared);

}  // namespace trovana
