/*
 * Moves vehicles along the layout by elapsed time and encodes their state. StartDriving puts a
 * vehicle at the start of a segment and sets its clock, and DriveOn turns the time since then into
 * whole millimetres and returns the segment changes. VehicleStateBytes only reads, so DriveOn has
 * to run first for the record to show the current position.
 */
#include "sim/sim_vehicle.h"

#include <algorithm>
#include <cmath>

#include "comm/state_decode_vehicle.h"

namespace trovana::sim {

namespace {

// A call drives through at most this many segments; a longer leap (a very long pause between
// two reports) drops the rest of its distance.
constexpr int kMaxSegmentsPerStep = 400;

void Put16Le(Bytes& b, size_t at, uint32_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

void Put32Le(Bytes& b, size_t at, uint32_t v) {
    Put16Le(b, at, v);
    Put16Le(b, at + 2, v >> 16);
}

}  // namespace

void StartDriving(SimVehicle& v, const SimSegment& segment, uint32_t speed,
                  SimClock::time_point now) {
    // A restart on the same segment keeps the previous lastSegment.
    if (v.segment != segment.number) v.lastSegment = v.segment;
    v.segment = segment.number;
    v.position = segment.begin;
    v.firstPosition = segment.begin;
    v.lastPosition = segment.begin;
    v.simulated = false;
    v.driving = true;
    v.speed = std::min(speed, kMaxSpeed);
    v.since = now;
    v.carried = 0;
}

std::vector<SegmentChange> DriveOn(SimVehicle& v, const SimLayout& layout,
                                   SimClock::time_point now) {
    std::vector<SegmentChange> changes;
    if (!v.driving) return changes;
    const SimSegment* s = layout.Find(v.segment);
    // The segment is gone from the layout: the vehicle moves to the first one, and this jump is
    // not listed in the changes.
    if (s == nullptr) {
        s = layout.First();
        if (s == nullptr) {
            v.driving = false;  // no layout left to drive on
            return changes;
        }
        v.lastSegment = v.segment;
        v.segment = s->number;
        v.position = s->begin;
    }
    // Also keeps the unsigned distance to the segment end below from wrapping.
    if (v.position < s->begin || v.position > s->end) v.position = s->begin;
    if (now <= v.since) return changes;
    const double driven =
        v.carried + std::chrono::duration<double>(now - v.since).count() * v.speed;
    v.since = now;
    auto whole = static_cast<uint64_t>(std::floor(driven));
    // The fraction is kept so that frequent calls lose no distance: at speed 250, 10 ms give 2.5,
    // so 2 are driven and 0.5 is carried; the next 10 ms give 3.
    v.carried = driven - static_cast<double>(whole);
    for (int hops = 0; whole > 0 && hops < kMaxSegmentsPerStep; ++hops) {
        // Example: segment 100..199, position 190, 15 to drive. toEnd is 9, crossing uses 10, and
        // the vehicle ends 5 past the start of the next segment.
        const uint64_t toEnd = s->end - v.position;
        if (whole <= toEnd) {
            v.position += static_cast<uint32_t>(whole);
            return changes;
        }
        // The step from the last millimetre of a segment onto the first of the next is one
        // millimetre.
        whole -= toEnd + 1;
        const SimSegment& next = layout.After(*s);
        changes.push_back({s->number, next.number});
        v.lastSegment = s->number;
        v.segment = next.number;
        v.position = next.begin;
        s = &next;
    }
    return changes;
}

Bytes VehicleStateBytes(uint8_t device, uint16_t number, const SimVehicle* v, unsigned positionBits,
                        const SimLayout& layout) {
    Bytes s(kVehicleStateBytes, 0);
    s[0] = device;
    Put16Le(s, 2, number);
    if (v == nullptr) return s;
    const uint8_t high = PositionMask(positionBits);
    s[4] = v->statusA;
    // The top position bits share this byte with status bits. With a mask of 0x0F, status 0xA0 and
    // position 0x31234 give A3 12 34. Higher bits are lost here, but bytes 22..25 carry the full
    // position.
    s[5] = static_cast<uint8_t>((v->statusB & ~high) | ((v->position >> 16) & high));
    s[6] = static_cast<uint8_t>(v->position >> 8);
    s[7] = static_cast<uint8_t>(v->position);
    s[8] = static_cast<uint8_t>(v->statusB & ~high);
    s[10] = v->driving && v->speed > 0 ? 0x01 : 0x00;
    const SimSegment* at = layout.Find(v->segment);
    if (at != nullptr && v->position >= at->begin && v->position <= at->end) {
        // Distance left to the segment end, capped: 70000 is reported as 65535. It stays 0 when
        // the position lies outside the segment.
        Put16Le(s, 12, std::min<uint32_t>(at->end - v->position, 0xFFFF));
        Put16Le(s, 18, at->point);
    }
    s[14] = v->segment;
    s[15] = v->lastSegment;
    if (const SimSegment* target = layout.AtPoint(v->routeTarget)) s[16] = target->number;
    Put16Le(s, 20, v->routeTarget);
    Put32Le(s, 22, v->position);
    Put32Le(s, 26, v->lastPosition);
    Put32Le(s, 30, v->firstPosition);
    return s;
}

}  // namespace trovana::sim
