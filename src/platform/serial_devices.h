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

// A USB serial adapter by its stable name under /dev/serial/by-id.
struct SerialAdapter {
    std::string path;  // /dev/serial/by-id/usb-...
    std::string node;  // the device node the link leads to (/dev/ttyUSB0); empty when none
};

// The links of /dev/serial/by-id (under another root, for tests), sorted by name.
std::vector<SerialAdapter> SerialAdaptersById(const std::filesystem::path& devRoot = "/dev");

// Whether a serial port stands behind the device node: it exists, and for a ttyS node the
// kernel names a port type for it (every ttyS node exists, most with no port behind them).
bool SerialPortPresent(const std::filesystem::path& node,
                       const std::filesystem::path& sysRoot = "/sys");

// The serial devices under /dev (or another root, for tests): ttyS* with a real port behind
// them, ttyUSB*, ttyACM* and the links of serial/by-id. Folders that cannot be read give none.
std::vector<SerialDevice> PresentSerialDevices(const std::filesystem::path& devRoot = "/dev",
                                               const std::filesystem::path& sysRoot = "/sys");

}  // namespace trovana::platform
