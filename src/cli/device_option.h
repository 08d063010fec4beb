#pragma once
// The "--device N" option of the commands, and the rule that N is a device of the project.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cli/cli.h"

namespace trovana {
class CTrovana3Doc;
}

namespace trovana::cli {

// Takes every "--device N" (N = 1..75) in the order given. false with a message for a value
// that is not a device number.
bool TakeDevices(Args& args, std::vector<uint32_t>& devices, std::string& error);
// Takes "--device N" where one device is meant: `device` stays unset without the option; false
// with a message for a value that is not a device number and for a repeated option.
[[nodiscard]] bool TakeDevice(Args& args, std::optional<uint32_t>& device, std::string& error);

// Every device given lies in the project's lowest..highest device number; otherwise a usage
// error (printed) names the first that does not.
[[nodiscard]] bool DevicesInProject(const Command& command, CTrovana3Doc& doc,
                                    std::span<const uint32_t> devices);

}  // namespace trovana::cli
