/*
 * Tracks unapplied edits as flags and remembers a refill that had to wait for them, until Settled
 * clears the flags and hands that request back once.
 */
#include "model/layout_view_state.h"

#include <algorithm>
#include <utility>

namespace trovana {

void LayoutViewState::MarkStructureChanged() {
    flags_.structure = true;
    MarkModified(LayoutPart::Segments);
}

bool LayoutViewState::HasUnappliedChanges() const {
    return std::any_of(flags_.modified.begin(), flags_.modified.end(), [](bool f) { return f; });
}

void LayoutViewState::Filled() {
    for (const LayoutPart list :
         {LayoutPart::Segments, LayoutPart::Couplings, LayoutPart::PowerModules})
        flags_.modified[static_cast<std::size_t>(list)] = false;
}

bool LayoutViewState::RequestRefill() {
    if (HasUnappliedChanges()) {
        refillHeld_ = true;
        return false;
    }
    return true;
}

bool LayoutViewState::Settled() {
    flags_ = Flags{};
    return std::exchange(refillHeld_, false);
}

LayoutViewState::Flags LayoutViewState::BeginApply() {
    // refillHeld_ is left alone, so a waiting refill survives both the test and a cancel that
    // restores the flags.
    return std::exchange(flags_, Flags{});
}

}  // namespace trovana
