#pragma once
// Evaluation of one reply in the telegram buffer into the project model and the thread state.

#include "comm/comm_state.h"
#include "comm/reply_sinks.h"
#include "comm/shared_state.h"
#include "comm/telegram.h"
#include "model/console.h"
#include "model/document.h"
#include "model/ui_port.h"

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
};

// Evaluates the reply half of the buffer against the request still held in it. Returns 1 for
// a presence reply and a checksum-list reply, 0 otherwise. Takes the model lock while it works;
// call it with no lock held across a wait.
int EvaluateReply(ReplyContext& context, const CTelegram& telegram);

// The status word of a write or select reply: data bytes 0 (high) and 1; missing bytes count as 0.
uint16_t ReplyStatusWord(std::span<const uint8_t> data);

}  // namespace trovana
