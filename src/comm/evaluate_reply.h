#pragma once
// Evaluation of one reply in the telegram buffer into the project model and the thread state.

#include "comm/comm_state.h"
#include "comm/deliveries.h"
#include "comm/reply_sinks.h"
#include "comm/shared_state.h"
#include "comm/telegram.h"
#include "comm/ui_port.h"
#include "model/console.h"
#include "model/document.h"
#include "model/job_marks.h"

namespace trovana {

// Everything a reply may change or report to. The pointers may be null (nothing is then
// printed, posted or handed on).
struct ReplyContext {
    CTrovana3Doc& doc;
    SharedState& shared;
    CommState& state;
    Console* console = nullptr;
    UiPort* ui = nullptr;
    DeviceLogSink* log = nullptr;
    SimulationSink* simulation = nullptr;
    // Where the step machine keeps its job marks; null: on the project's tables.
    JobMarks* marks = nullptr;
};

// Evaluates the reply half of the buffer against the request still held in it. Returns 1 for
// a presence reply and a checksum-list reply, 0 otherwise. Takes the model lock while it works;
// state records and what goes to the sinks are handed on once it is released.
int EvaluateReply(ReplyContext& context, const CTelegram& telegram);
// The same under the held lock: the posts and the sinks' calls are added to `later`, for the
// caller to deliver after the release.
int EvaluateReply(ModelAccess& m, ReplyContext& context, const CTelegram& telegram,
                  Deliveries& later);

// The status word of a write or select reply: data bytes 0 (high) and 1; missing bytes count as 0.
uint16_t ReplyStatusWord(std::span<const uint8_t> data);

}  // namespace trovana
