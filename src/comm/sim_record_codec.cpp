/*
 * Packs the values of a simulated vehicle into its record and turns a record back into texts for
 * display. The vehicle number is stored low byte first, the position and the route target high
 * byte first.
 */
#include "comm/sim_record_codec.h"

#include <algorithm>

#include "text/format.h"

namespace trovana {

SimRecord EncodeSimRecord(const SimVehicleValues& v) {
    SimRecord r{};
    r[0] = static_cast<uint8_t>(v.vehicle & 0xFF);
    r[1] = static_cast<uint8_t>(v.vehicle >> 8 & 0xFF);
    r[2] = static_cast<uint8_t>(v.statusA & 0xFF);
    // Shared byte: statusB keeps its upper six bits, and the low two take position bits 16 and 17.
    // Position 0x2ABCD is spread as 2, AB, CD; a position wider than 18 bits would run into
    // statusB.
    r[3] = static_cast<uint8_t>((v.statusB & 0xFC) | (v.position >> 16 & 0xFF));
    r[4] = static_cast<uint8_t>(v.position >> 8 & 0xFF);
    r[5] = static_cast<uint8_t>(v.position & 0xFF);
    r[6] = static_cast<uint8_t>(v.routeTarget >> 8 & 0xFF);
    r[7] = static_cast<uint8_t>(v.routeTarget & 0xFF);
    return r;
}

SimRecordTexts ShowSimRecord(const SimRecord& r) {
    const unsigned position = (r[3] & 3u) * 65536u + r[4] * 256u + r[5];
    const unsigned routeTarget = r[6] * 256u + r[7];
    return {FormatText("%d", {position}), FormatText("%02X", {r[2]}),
            FormatText("%02X", {static_cast<unsigned>(r[3] & 0x0C)}),
            FormatText("%d", {routeTarget})};
}

uint16_t SimRecordVehicle(const SimRecord& r) {
    return static_cast<uint16_t>(r[0] | r[1] << 8);
}

uint32_t SimPositionLimit(unsigned positionBits) {
    // The cap keeps the shift within 64 bits. 18 bits give 262143, 0 bits give 0.
    const unsigned b = std::min(positionBits, 31u);
    return static_cast<uint32_t>((uint64_t{1} << b) - 1);
}

}  // namespace trovana
