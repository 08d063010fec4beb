/*
 * Decodes layout blocks into a list of segments and answers lookups on it by number, position or
 * point. FromBlocks walks blocks and rows upwards, so the list is in ascending number order, which
 * After needs to find the next higher segment. The pointers and references handed out point into
 * the layout's own list and last no longer than it.
 */
#include "sim/sim_layout.h"

#include <algorithm>
#include <span>

#include "model/layout_edit.h"

namespace trovana::sim {

namespace {

constexpr unsigned kRowBytes = 16;
constexpr unsigned kRows = 15;

}  // namespace

SimLayout SimLayout::FromBlocks(const std::vector<const Bytes*>& blocks) {
    SimLayout layout;
    for (size_t b = 0; b < blocks.size() && b < kMaxLayoutBlocks; ++b) {
        if (blocks[b] == nullptr) continue;
        const Bytes& bytes = *blocks[b];
        for (unsigned r = 0; r < kRows && (r + 1) * kRowBytes <= bytes.size(); ++r) {
            const CANL_TAB row = EditRowFromDevice(
                std::span<const uint8_t>(bytes.data() + r * kRowBytes, kRowBytes));
            if (!row.Valid() || row.end < row.begin) continue;
            SimSegment s;
            // The number comes from the place alone, so a skipped block or row leaves a gap and
            // later numbers stay: block 1, row 2 is 1 * 15 + 2 + 1 = 18.
            s.number = static_cast<uint8_t>(b * kRows + r + 1);
            s.begin = row.begin;
            s.end = row.end;
            s.point = row.posPkt;
            s.next = row.N1;
            layout.segments_.push_back(s);
        }
    }
    return layout;
}

const SimSegment* SimLayout::Find(unsigned number) const {
    const auto it = std::find_if(segments_.begin(), segments_.end(),
                                 [number](const SimSegment& s) { return s.number == number; });
    return it == segments_.end() ? nullptr : &*it;
}

const SimSegment& SimLayout::After(const SimSegment& s) const {
    // A row that names itself counts as unlinked. With segments 1, 2 and 5 and no links, 2 leads
    // to 5 and 5 back to 1. The list must not be empty, as front() needs an element.
    if (const SimSegment* linked = s.next != s.number ? Find(s.next) : nullptr) return *linked;
    const auto higher = std::find_if(segments_.begin(), segments_.end(),
                                     [&s](const SimSegment& o) { return o.number > s.number; });
    return higher != segments_.end() ? *higher : segments_.front();
}

const SimSegment* SimLayout::Containing(uint32_t position) const {
    const auto it = std::find_if(
        segments_.begin(), segments_.end(),
        [position](const SimSegment& s) { return position >= s.begin && position <= s.end; });
    return it == segments_.end() ? nullptr : &*it;
}

const SimSegment* SimLayout::AtPoint(uint16_t point) const {
    if (point == 0) return nullptr;
    const auto it = std::find_if(segments_.begin(), segments_.end(),
                                 [point](const SimSegment& s) { return s.point == point; });
    return it == segments_.end() ? nullptr : &*it;
}

}  // namespace trovana::sim
