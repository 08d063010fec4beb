#include "platform/pty.h"

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <array>

namespace trovana::platform {

std::optional<PtyPair> OpenPtyPair() {
    PtyPair pair;
    pair.master.Reset(posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!pair.master.Valid()) return std::nullopt;
    if (grantpt(pair.master.Get()) != 0 || unlockpt(pair.master.Get()) != 0) return std::nullopt;
    std::array<char, 128> name{};
    if (ptsname_r(pair.master.Get(), name.data(), name.size()) != 0) return std::nullopt;
    pair.slavePath = name.data();
    pair.slaveKeeper.Reset(::open(name.data(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!pair.slaveKeeper.Valid()) return std::nullopt;
    // Raw from the start: no echo of the device's replies back to it before the transport has
    // set its own modes.
    termios t{};
    if (tcgetattr(pair.slaveKeeper.Get(), &t) != 0) return std::nullopt;
    cfmakeraw(&t);
    if (tcsetattr(pair.slaveKeeper.Get(), TCSANOW, &t) != 0) return std::nullopt;
    return pair;
}

}  // namespace trovana::platform
