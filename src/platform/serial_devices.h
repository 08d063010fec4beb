#pragma once
// The serial devices present on this machine, for the port selection.

#include <filesystem>
#include <string>
#include <vector>

namespace trovana::platform {

struct SerialDevice {
    std::string path;         // /dev/ttyUSB0, /dev/serial/by-id/...
    std::string description;  // what the system says about it (UTF-8), may be empty
};

// The serial devices under /dev (or another root, for tests): ttyS* with a real port behind
// them, ttyUSB*, ttyACM* and the links of serial/by-id. Folders that cannot be read give none.
std::vector<SerialDevice> PresentSerialDevices(const std::filesystem::path& devRoot = "/dev",
                                               const std::filesystem::path& sysRoot = "/sys");

}  // namespace trovana::platform
