/*
 * Formats the two device and segment pairs first and then hands them out as local and remote by
 * comparing byte 0 with the selected device, while distances and vehicles stay with their own
 * side.
 */
#include "comm/state_decode_ikb.h"

#include "text/format.h"

namespace trovana {

namespace {

std::string Side(uint8_t device, uint8_t segment) {
    return FormatText("%2d_%02d", {device, segment});
}

std::string Word(std::span<const uint8_t> b, size_t at) {
    // The low byte comes first: 0x34, 0x12 gives 4660.
    return FormatText("%5d", {static_cast<uint16_t>(b[at] | (b[at + 1] << 8))});
}

}  // namespace

IkbStateTexts DecodeIkbState(std::span<const uint8_t, kIkbStateBytes> state,
                             unsigned selectedDevice) {
    const std::span<const uint8_t> b = state;
    const std::string a = Side(b[0], b[1]);
    const std::string other = Side(b[2], b[3]);
    // When neither side is the selected device, side B still counts as local.
    const bool aIsLocal = b[0] == selectedDevice;
    IkbStateTexts t;
    t.localSegment = aIsLocal ? a : other;
    t.remoteSegment = aIsLocal ? other : a;
    t.distanceA = Word(b, 4);
    t.vehicleA = Word(b, 6);
    t.distanceB = Word(b, 8);
    t.vehicleB = Word(b, 10);
    t.counter = FormatText("%d", {b[13]});
    return t;
}

}  // namespace trovana
