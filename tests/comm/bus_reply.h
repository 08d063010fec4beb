#pragma once
// A device's reply frame as it arrives on the bus, for the serial tests.

#include <cstdint>
#include <vector>

namespace trovana::testing {

// 0x90, address, L, code, data, XOR block checksum, end byte 0xFF.
inline std::vector<uint8_t> BusReply(uint8_t address, uint8_t fn,
                                     const std::vector<uint8_t>& data) {
    std::vector<uint8_t> b{0x90, address, static_cast<uint8_t>(data.size() + 4), fn};
    b.insert(b.end(), data.begin(), data.end());
    uint8_t c = 0;
    for (uint8_t x : b)
        c ^= x;
    b.push_back(c);
    b.push_back(0xFF);
    return b;
}

}  // namespace trovana::testing
