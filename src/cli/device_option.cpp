#include "cli/device_option.h"

#include <charconv>

#include "model/catalogue.h"

namespace trovana::cli {

bool TakeDevices(Args& args, std::vector<uint32_t>& devices, std::string& error) {
    devices.clear();
    for (const std::string& value : args.TakeValues("--device")) {
        uint32_t d = 0;
        const auto r = std::from_chars(value.data(), value.data() + value.size(), d);
        if (r.ec != std::errc() || r.ptr != value.data() + value.size() || d < 1 ||
            d > kMaxDevices) {
            error = "--device takes a device number from 1 to 75, not '" + value + "'";
            return false;
        }
        devices.push_back(d);
    }
    return true;
}

}  // namespace trovana::cli
