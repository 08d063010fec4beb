#pragma once
// The segments a simulated device reads from its layout blocks: where each begins and ends, its
// position point, and which segment a vehicle reaches when it drives off its end.

#include <array>
#include <cstdint>
#include <vector>

#include "sim/sim_frames.h"

namespace trovana::sim {

inline constexpr unsigned kMaxLayoutBlocks = 8;  // tables 21..28

struct SimSegment {
    uint8_t number = 0;
    uint32_t begin = 0;  // millimetres, both ends included
    uint32_t end = 0;
    uint16_t point = 0;  // position point
    uint8_t next = 0;    // N1 of the row, 0 when none

    uint32_t Length() const { return end - begin + 1; }
};

class SimLayout {
  public:
    // `blocks[b]` holds table 21 + b; row r of block b is segment 15 b + r + 1. Rows beyond a
    // block's bytes, rows without both positions and rows that end before they begin are no
    // segments.
    static SimLayout FromBlocks(const std::vector<const Bytes*>& blocks);

    bool Empty() const { return segments_.empty(); }
    const SimSegment* Find(unsigned number) const;
    const SimSegment* First() const { return segments_.empty() ? nullptr : &segments_.front(); }
    // The segment a vehicle drives into from the end of `s`: its N1 when that is a segment, else
    // the next higher segment, else (at the end of the stretch) the first again.
    const SimSegment& After(const SimSegment& s) const;
    // The segment whose stretch holds `position`, nullptr when none.
    const SimSegment* Containing(uint32_t position) const;
    // The segment with this position point, nullptr when none.
    const SimSegment* AtPoint(uint16_t point) const;

  private:
    std::vector<SimSegment> segments_;  // by number
};

}  // namespace trovana::sim
