/*
 * Computes the table checksum bytewise from a lookup table built at compile time. Both public
 * functions go through Step, so feeding ChecksumStep from 0xFFFF gives the same result as
 * TableChecksum.
 */
#include "model/checksum.h"

#include <array>

namespace trovana {

namespace {

constexpr std::array<uint16_t, 256> MakeTable() {
    std::array<uint16_t, 256> t{};
    for (unsigned i = 0; i < 256; ++i) {
        uint16_t c = static_cast<uint16_t>(i);
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? static_cast<uint16_t>((c >> 1) ^ 0x8408) : c >> 1;
        t[i] = c;
    }
    return t;
}

constexpr std::array<uint16_t, 256> kTable = MakeTable();

inline uint16_t Step(uint16_t c, uint8_t b) {
    c = static_cast<uint16_t>((c >> 8) ^ kTable[(c ^ b) & 0xFF]);
    // The devices never let the running value take the three reserved values.
    if (c == 0xFFFF) return 0x8000;
    if (c == 0xAAAA) return 0x8001;
    if (c == 0x0000) return 0x8002;
    return c;
}

}  // namespace

uint16_t ChecksumStep(uint16_t crc, uint8_t byte) {
    return Step(crc, byte);
}

uint16_t TableChecksum(const uint8_t* data, size_t length) {
    // Empty input returns this start value, which Step itself never yields.
    uint16_t c = 0xFFFF;
    for (size_t i = 0; i < length; ++i)
        c = Step(c, data[i]);
    return c;
}

}  // namespace trovana
