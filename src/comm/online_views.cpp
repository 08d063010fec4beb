/*
 * Remembers which online views are on and derives requests and destinations from that. RequestFor
 * leads from a step to the bytes to send, and TargetOf leads from the sub-command of the answer
 * back to the window. Switch keeps at most one view on per step, so both searches can stop at the
 * first match.
 */
#include "comm/online_views.h"

#include "comm/telegram.h"

namespace trovana {

namespace {

struct ViewKindRow {
    CommStep step;
    uint8_t subCommand;
    bool numberAsWord;  // [0x00, low, high] after the sub-command, else one byte
    bool needsVehicle;  // nothing is asked for until the number is positive
    Msg record;
};

// The rows must follow the order of ViewKind, because the enum value is used as the index here and
// in views_.
constexpr std::array<ViewKindRow, kViewKinds> kKinds{{
    {CommStep::Vehicle, kSubVehicleState, true, true, Msg::VehicleState},
    {CommStep::Vehicle, kSubVehicleState, false, true, Msg::VehicleState},
    {CommStep::Module, kSubModuleState, false, false, Msg::ModuleState},
    {CommStep::Ikb, kSubIkbState, false, false, Msg::IkbState},
}};

size_t Index(ViewKind kind) {
    return static_cast<size_t>(kind);
}

}  // namespace

void OnlineViews::Switch(ViewKind kind, bool on, int64_t number, int64_t window) {
    const CommStep step = kKinds[Index(kind)].step;
    for (size_t i = 0; i < kViewKinds; ++i) {
        if (kKinds[i].step == step) views_[i].on = false;
    }
    if (on) views_[Index(kind)] = {true, number, window};
}

void OnlineViews::SwitchAllOff() {
    for (OnlineView& v : views_)
        v.on = false;
}

bool OnlineViews::AnyOn() const {
    for (const OnlineView& v : views_) {
        if (v.on) return true;
    }
    return false;
}

const OnlineView& OnlineViews::operator[](ViewKind kind) const {
    return views_[Index(kind)];
}

std::optional<ViewRequest> OnlineViews::RequestFor(CommStep step) const {
    for (size_t i = 0; i < kViewKinds; ++i) {
        const ViewKindRow& row = kKinds[i];
        const OnlineView& view = views_[i];
        if (row.step != step || !view.on) continue;
        // Module and IKB views may ask for number 0; the vehicle views may not.
        if (row.needsVehicle && view.number <= 0) continue;
        // Number 300 sent as a word gives [sub-command, 0x00, 0x2C, 0x01], and index 5 gives
        // [sub-command, 5]. Higher bits are cut off.
        const auto n = static_cast<uint64_t>(view.number);
        ViewRequest r;
        if (row.numberAsWord) {
            r.bytes = {row.subCommand, 0x00, static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8)};
            r.size = 4;
        } else {
            r.bytes = {row.subCommand, static_cast<uint8_t>(n), 0, 0};
            r.size = 2;
        }
        return r;
    }
    return std::nullopt;
}

std::optional<ViewTarget> OnlineViews::TargetOf(uint8_t subCommand) const {
    for (size_t i = 0; i < kViewKinds; ++i) {
        // Both vehicle kinds share one sub-command, so the on flag decides whose window gets the
        // record.
        if (kKinds[i].subCommand == subCommand && views_[i].on) {
            return ViewTarget{kKinds[i].record, views_[i].window};
        }
    }
    return std::nullopt;
}

}  // namespace trovana
