#pragma once
// The "--device N" option of the commands that work on a list of devices.

#include <cstdint>
#include <string>
#include <vector>

#include "cli/cli.h"

namespace trovana::cli {

// Takes every "--device N" (N = 1..75) in the order given. false with a message for a value
// that is not a device number.
bool TakeDevices(Args& args, std::vector<uint32_t>& devices, std::string& error);

}  // namespace trovana::cli
