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

std::vector<uint8_t> SimEntryIdBytes(const CListFzSimu& list) {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < kSimSlots && list.At(i).id != 0; ++i) {
        const auto id = static_cast<uint64_t>(list.At(i).id);
        for (int b = 0; b < 8; ++b)
            bytes.push_back(static_cast<uint8_t>(id >> (8 * b)));
    }
    return bytes;
}

std::vector<int64_t> SimEntryIdsFromBytes(std::span<const uint8_t> bytes) {
    std::vector<int64_t> ids;
    for (size_t at = 0; at + 8 <= bytes.size(); at += 8) {
        uint64_t id = 0;
        for (int b = 0; b < 8; ++b)
            id |= uint64_t{bytes[at + static_cast<size_t>(b)]} << (8 * b);
        ids.push_back(static_cast<int64_t>(id));
    }
    return ids;
}

}  // namespace trovana
