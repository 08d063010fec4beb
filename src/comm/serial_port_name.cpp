/*
 * Turns a port name from the settings into a device path. The map is asked first, then the COMn
 * rule applies, and whatever remains is taken as a path or a name under /dev. An empty result
 * means that there is no device to open.
 */
#include "comm/serial_port_name.h"

#include <algorithm>
#include <cctype>

namespace trovana {

namespace {

std::string Upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

// A bare name never leaves /dev.
bool SafeDeviceName(const std::string& s) {
    return !s.empty() && s != "." && s != ".." && s.find('/') == std::string::npos;
}

std::string FromValue(const std::string& value) {
    if (!value.empty() && value.front() == '/') return value;
    return SafeDeviceName(value) ? "/dev/" + value : std::string();
}

}  // namespace

std::string ResolveSerialPortName(const std::string& name, const SerialPortMap& map) {
    const std::string key = Upper(name);
    for (const auto& [logical, device] : map) {
        // The first match decides, even when its value gives no device: an entry for COM1 hides
        // /dev/ttyS0.
        if (Upper(logical) == key) return FromValue(device);
    }
    if (key.size() > 3 && key.compare(0, 3, "COM") == 0 &&
        std::all_of(key.begin() + 3, key.end(), [](unsigned char c) { return std::isdigit(c); })) {
        const std::string digits = key.substr(3);
        // Three digits at most keep std::stoi in range. COM3 gives /dev/ttyS2, while COM0 and
        // COM1000 give no device.
        if (digits.size() > 3) return {};
        const int n = std::stoi(digits);
        return n >= 1 ? "/dev/ttyS" + std::to_string(n - 1) : std::string();
    }
    return FromValue(name);
}

}  // namespace trovana
