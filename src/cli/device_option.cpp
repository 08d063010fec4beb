/*
 * Handles the device numbers of a command line in two steps. TakeDevices and TakeDevice check the
 * form and the fixed range and need no project, so they can run before one is opened;
 * DevicesInProject then compares the numbers with the range of the opened project. The first two
 * leave the message in `error` for the caller to print, the last prints it itself.
 */
#include "cli/device_option.h"

#include <charconv>

#include "comm/operator_session.h"
#include "model/catalogue.h"
#include "model/document.h"

namespace trovana::cli {

bool TakeDevices(Args& args, std::vector<uint32_t>& devices, std::string& error) {
    devices.clear();
    for (const std::string& value : args.TakeValues("--device")) {
        uint32_t d = 0;
        const auto r = std::from_chars(value.data(), value.data() + value.size(), d);
        // from_chars accepts neither a sign nor leading blanks and reports overflow through ec.
        // The test of ptr refuses trailing text: "12x" stops at the "x".
        if (r.ec != std::errc() || r.ptr != value.data() + value.size() || d < 1 ||
            d > kMaxDevices) {
            error = "--device takes a device number from 1 to 75, not '" + value + "'";
            return false;
        }
        devices.push_back(d);
    }
    return true;
}

bool TakeDevice(Args& args, std::optional<uint32_t>& device, std::string& error) {
    device.reset();
    std::vector<uint32_t> devices;
    if (!TakeDevices(args, devices, error)) return false;
    if (devices.size() > 1) {
        error = "--device may be given only once: this command works on one device";
        return false;
    }
    if (!devices.empty()) device = devices.front();
    return true;
}

bool DevicesInProject(const Command& command, CTrovana3Doc& doc,
                      std::span<const uint32_t> devices) {
    DeviceRange range;
    {
        // The range is copied out in a block of its own, so the model lock is released before any
        // message is printed.
        auto m = doc.LockModel();
        range = ProjectDeviceRange(m);
    }
    // An empty list passes, which lets callers replace it by all devices afterwards.
    for (const uint32_t d : devices) {
        if (range.Holds(static_cast<int>(d))) continue;
        UsageError(command, "--device " + std::to_string(d) + " is not a device of the project (" +
                                std::to_string(range.lowest) + ".." +
                                std::to_string(range.highest) + ")");
        return false;
    }
    return true;
}

}  // namespace trovana::cli
