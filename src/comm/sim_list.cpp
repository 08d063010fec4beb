/*
 * Holds the simulated vehicles in slots filled from 0 without gaps. Add takes the first empty slot
 * and Remove closes the hole, which is what lets IsEmpty look at slot 0 alone and Next stop at the
 * first empty slot.
 */
#include "comm/sim_list.h"

namespace trovana {

bool CListFzSimu::Add(int64_t id, const std::array<uint8_t, kSimRecordBytes>& record) {
    // 0 marks an empty slot and cannot serve as an id.
    if (id == 0) return false;
    for (auto& s : slots_) {
        if (s.id == id) {
            s.record = record;
            return true;
        }
    }
    for (auto& s : slots_) {
        if (s.id == 0) {
            s = {id, record};
            return true;
        }
    }
    return false;
}

void CListFzSimu::Remove(int64_t id) {
    for (int i = 0; i < kSimSlots; ++i) {
        if (slots_[static_cast<size_t>(i)].id != id) continue;
        for (int k = i; k + 1 < kSimSlots; ++k) {
            slots_[static_cast<size_t>(k)] = slots_[static_cast<size_t>(k + 1)];
        }
        slots_[kSimSlots - 1] = SimEntry{};
        return;
    }
}

void CListFzSimu::Clear() {
    slots_.fill(SimEntry{});
    // From 9, the following Next() starts at slot 0.
    position_ = 9;
}

int CListFzSimu::Next() {
    // Also keeps position_ + 1 inside the array. Three filled slots give 0, 1, 2, 0; an empty list
    // gives 0 as well.
    if (position_ >= 9) {
        position_ = 0;
    } else if (slots_[static_cast<size_t>(position_ + 1)].id != 0) {
        ++position_;
    } else {
        position_ = 0;
    }
    return position_;
}

}  // namespace trovana
