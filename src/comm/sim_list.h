#pragma once
// The simulated vehicles the communication thread sends in turn. The thread keeps its own copy
// of each vehicle's 10 bytes, keyed by the entry, so the window may change or free its entries
// at any time.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace trovana {

inline constexpr int kSimSlots = 10;
inline constexpr size_t kSimRecordBytes = 10;

struct SimEntry {
    int64_t id = 0;  // 0 = empty slot
    std::array<uint8_t, kSimRecordBytes> record{};
};

class CListFzSimu {
  public:
    // Stores the entry in the first empty slot (an entry already held gets the new bytes);
    // false when all ten are filled.
    bool Add(int64_t id, const std::array<uint8_t, kSimRecordBytes>& record);
    // Later entries move one slot down; the rotation position stays.
    void Remove(int64_t id);
    void Clear();
    bool IsEmpty() const { return slots_[0].id == 0; }
    // Advances the rotation position: 9 → 0, else to the next filled slot, else to 0.
    int Next();
    int Position() const { return position_; }
    const SimEntry& At(int slot) const { return slots_[static_cast<size_t>(slot)]; }

  private:
    std::array<SimEntry, kSimSlots> slots_{};
    int position_ = 9;
};

// The entries of a list, as the bytes of a window message (8 bytes each, lowest first), and back;
// a trailing part shorter than 8 bytes is dropped.
std::vector<uint8_t> SimEntryIdBytes(const CListFzSimu& list);
std::vector<int64_t> SimEntryIdsFromBytes(std::span<const uint8_t> bytes);

}  // namespace trovana
