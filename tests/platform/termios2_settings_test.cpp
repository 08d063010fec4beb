// Only the kernel's termios names here: <termios.h> would clash with them.
#include "platform/termios2_settings.h"

#include <asm/termbits.h>
#include <gtest/gtest.h>

namespace trovana::platform {
namespace {

// PARENB switches parity on, PARODD picks odd, and CMSPAR turns odd and even into mark and space.
constexpr uint32_t kParityBits = PARENB | PARODD | CMSPAR;

// The starting settings hold what a raw line must not keep, such as CR translation, flow control,
// 7 bits, B9600 and echo. An expected 0 below thus proves that a bit was cleared, not that it was
// absent before.
TEST(LineSettings, ParityKindsAndTheFixedFrame) {
    LineSettings cooked;
    cooked.iflag = ICRNL | IXON | INPCK | ISTRIP;
    cooked.oflag = OPOST;
    cooked.lflag = ICANON | ECHO | ISIG | IEXTEN;
    cooked.cflag = B9600 | CS7 | CRTSCTS | HUPCL;
    cooked.cc[VMIN] = 1;
    cooked.cc[VTIME] = 5;
    struct Case {
        LineParity parity;
        uint32_t bits;
    };
    const Case cases[] = {
        {LineParity::Odd, PARENB | PARODD},
        {LineParity::Even, PARENB},
        {LineParity::Mark, PARENB | CMSPAR | PARODD},
        {LineParity::Space, PARENB | CMSPAR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.parity));
        const LineSettings s = BuildLineSettings(cooked, c.parity);
        EXPECT_EQ(s.cflag & kParityBits, c.bits);
        EXPECT_EQ(s.cflag & CSIZE, static_cast<uint32_t>(CS8));
        EXPECT_TRUE(s.cflag & CSTOPB);
        EXPECT_TRUE(s.cflag & CREAD);
        EXPECT_TRUE(s.cflag & CLOCAL);
        EXPECT_FALSE(s.cflag & CRTSCTS);
        // 28800 has no B constant of its own, so BOTHER makes the kernel take the rate from ispeed
        // and ospeed.
        EXPECT_EQ(s.cflag & CBAUD, static_cast<uint32_t>(BOTHER));
        EXPECT_EQ(s.cflag & CIBAUD, 0u);  // input follows the output rate
        EXPECT_EQ(s.ispeed, 28800u);
        EXPECT_EQ(s.ospeed, 28800u);
        // Raw bytes; a parity error must not turn a byte into 0x00.
        EXPECT_EQ(s.iflag & (ICRNL | IXON | INPCK | ISTRIP | PARMRK | IGNPAR), 0u);
        EXPECT_EQ(s.oflag & OPOST, 0u);
        EXPECT_EQ(s.lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
        // With both at 0 a read returns at once with whatever has arrived, even nothing.
        EXPECT_EQ(s.cc[VMIN], 0);
        EXPECT_EQ(s.cc[VTIME], 0);
        // Switching per request touches the parity bits only.
        for (const Case& other : cases) {
            // Runs through all 16 pairs, the same parity included. From Mark to Even, PARODD and
            // CMSPAR have to go while PARENB stays.
            const LineSettings t = WithParity(s, other.parity);
            EXPECT_EQ(t.cflag & ~kParityBits, s.cflag & ~kParityBits);
            EXPECT_EQ(t.cflag & kParityBits, other.bits);
            EXPECT_EQ(t.ospeed, s.ospeed);
        }
    }
}

}  // namespace
}  // namespace trovana::platform
