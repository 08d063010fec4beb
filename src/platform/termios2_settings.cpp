// The kernel's termios2 interface: the only way to set 28800 baud. <asm/termbits.h> clashes with
// <termios.h>, so nothing else lives in this file.
#include "platform/termios2_settings.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <algorithm>

namespace trovana::platform {

// ToKernel and FromKernel copy the whole of one array into the other, so both must have the same
// length; with unequal sizes a copy would run past the shorter one.
static_assert(sizeof(LineSettings{}.cc) == NCCS);

namespace {

termios2 ToKernel(const LineSettings& s) {
    termios2 k{};
    k.c_iflag = s.iflag;
    k.c_oflag = s.oflag;
    k.c_cflag = s.cflag;
    k.c_lflag = s.lflag;
    k.c_line = s.line;
    std::copy(s.cc.begin(), s.cc.end(), k.c_cc);
    k.c_ispeed = s.ispeed;
    k.c_ospeed = s.ospeed;
    return k;
}

LineSettings FromKernel(const termios2& k) {
    LineSettings s;
    s.iflag = k.c_iflag;
    s.oflag = k.c_oflag;
    s.cflag = k.c_cflag;
    s.lflag = k.c_lflag;
    s.line = k.c_line;
    std::copy(k.c_cc, k.c_cc + NCCS, s.cc.begin());
    s.ispeed = k.c_ispeed;
    s.ospeed = k.c_ospeed;
    return s;
}

}  // namespace

LineSettings WithParity(const LineSettings& settings, LineParity parity) {
    LineSettings s = settings;
    // All three bits go first, so that no bit of the old parity survives: going from Mark to Even
    // has to drop CMSPAR and PARODD. A parity that matches no case below stays off.
    s.cflag &= ~static_cast<uint32_t>(PARENB | PARODD | CMSPAR);
    switch (parity) {
        case LineParity::Odd:
            s.cflag |= PARENB | PARODD;
            break;
        case LineParity::Even:
            s.cflag |= PARENB;
            break;
        case LineParity::Mark:  // ninth bit 1
            s.cflag |= PARENB | CMSPAR | PARODD;
            break;
        case LineParity::Space:  // ninth bit 0
            s.cflag |= PARENB | CMSPAR;
            break;
    }
    return s;
}

LineSettings BuildLineSettings(const LineSettings& current, LineParity parity) {
    LineSettings s = current;
    // A byte with a parity error is still delivered as it came: INPCK would turn it into 0x00.
    s.iflag &= ~static_cast<uint32_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                      IXON | IXOFF | IXANY | INPCK | IGNPAR | IUCLC | IMAXBEL);
    s.oflag &= ~static_cast<uint32_t>(OPOST);
    s.lflag &= ~static_cast<uint32_t>(ECHO | ECHONL | ECHOE | ECHOK | ICANON | ISIG | IEXTEN);
    // BOTHER is itself a code inside the CBAUD bits, so the old speed code must be gone before it
    // is set. With BOTHER the kernel takes the rate from the speed fields as a plain number, and
    // with CIBAUD at zero the input follows the output rate.
    s.cflag &= ~static_cast<uint32_t>(CSIZE | CBAUD | CIBAUD | CRTSCTS);
    s.cflag |= CS8 | CSTOPB | CREAD | CLOCAL | BOTHER;
    s.ispeed = kLineBaud;
    s.ospeed = kLineBaud;
    s.cc[VMIN] = 0;
    s.cc[VTIME] = 0;
    return WithParity(s, parity);
}

bool ReadLineSettings(int fd, LineSettings& settings) {
    termios2 k{};
    // A failed ioctl returns before the assignment, so the caller's settings keep their old
    // contents.
    if (ioctl(fd, TCGETS2, &k) != 0) return false;
    settings = FromKernel(k);
    return true;
}

bool WriteLineSettings(int fd, const LineSettings& settings) {
    const termios2 k = ToKernel(settings);
    return ioctl(fd, TCSETS2, &k) == 0;
}

}  // namespace trovana::platform
