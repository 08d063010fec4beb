#pragma once
// Pseudo-terminal pairs: the serial bus of the device simulator and of the tests.

#include <optional>
#include <string>

#include "platform/unique_fd.h"

namespace trovana::platform {

struct PtyPair {
    UniqueFd master;        // the device side
    UniqueFd slaveKeeper;   // holds the terminal open so the device side never sees a hang-up
    std::string slavePath;  // what the serial transport opens
};

// A pair in raw mode with a non-blocking master; nullopt when the system has none to give.
std::optional<PtyPair> OpenPtyPair();

}  // namespace trovana::platform
