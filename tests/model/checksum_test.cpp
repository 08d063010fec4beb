#include "model/checksum.h"

#include <gtest/gtest.h>

#include <string>

namespace trovana {
namespace {

uint16_t Crc(const std::string& s) {
    return TableChecksum(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

// Plain CRC-16 with the same parameters, without the remapping.
uint16_t PlainCrc(const std::string& s) {
    uint16_t c = 0xFFFF;
    for (unsigned char b : s) {
        c ^= b;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? static_cast<uint16_t>((c >> 1) ^ 0x8408) : c >> 1;
    }
    return c;
}

TEST(TableChecksum, PublishedVectors) {
    EXPECT_EQ(Crc(""), 0xFFFF);
    EXPECT_EQ(Crc(std::string(1, '\0')), 0x0F87);
    EXPECT_EQ(Crc("abc"), 0x61DA);
    EXPECT_EQ(Crc("123456789"), 0x6F91);
    EXPECT_EQ(ChecksumStep(0xFFFF, 0x00), 0x0F87);
}

TEST(TableChecksum, ReservedRunningValuesAreRemapped) {
    // Find single bytes after a known prefix that drive the plain CRC onto each reserved value,
    // then check that the table checksum continues from the remapped value.
    struct Reserved {
        uint16_t value, remapped;
    };
    for (const Reserved r :
         {Reserved{0xFFFF, 0x8000}, Reserved{0xAAAA, 0x8001}, Reserved{0x0000, 0x8002}}) {
        bool found = false;
        for (unsigned a = 0; a < 256 && !found; ++a) {
            for (unsigned b = 0; b < 256 && !found; ++b) {
                const std::string two{static_cast<char>(a), static_cast<char>(b)};
                if (PlainCrc(two) != r.value) continue;
                if (PlainCrc(two.substr(0, 1)) != Crc(two.substr(0, 1))) continue;
                found = true;
                EXPECT_EQ(Crc(two), r.remapped);
                EXPECT_EQ(Crc(two + "x"), ChecksumStep(r.remapped, 'x'));
                EXPECT_NE(Crc(two + "x"), PlainCrc(two + "x"));
            }
        }
        EXPECT_TRUE(found) << std::hex << r.value;
    }
}

TEST(TableChecksum, NeverReturnsAReservedValue) {
    uint16_t c = 0xFFFF;
    for (unsigned i = 0; i < 200000; ++i) {
        c = ChecksumStep(c, static_cast<uint8_t>(i * 7919u >> 3));
        ASSERT_NE(c, 0xFFFF);
        ASSERT_NE(c, 0xAAAA);
        ASSERT_NE(c, 0x0000);
    }
}

}  // namespace
}  // namespace trovana
