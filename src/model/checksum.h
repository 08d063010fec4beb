#pragma once
// Table checksum: CRC-16 with the reflected polynomial 0x8408, start 0xFFFF, no final XOR, and
// the devices' remapping of 0xFFFF, 0xAAAA and 0x0000 after every byte.

#include <cstddef>
#include <cstdint>
#include <span>

namespace trovana {

uint16_t ChecksumStep(uint16_t crc, uint8_t byte);
uint16_t TableChecksum(const uint8_t* data, size_t length);
inline uint16_t TableChecksum(std::span<const uint8_t> data) {
    return TableChecksum(data.data(), data.size());
}

}  // namespace trovana
