#include "cli/connection.h"

#include <cstdlib>

#include "platform/termination_signal.h"

namespace trovana::cli {

void CatchInterrupts() {
    platform::CatchTerminationSignals();
}

bool Interrupted() {
    return platform::TerminationRequested();
}

void CliPort::Post(UiMessage message) {
    switch (message.id) {
        case Msg::PortOpen:
            shared_.connection = ConnectionStatus::Offline;
            break;
        case Msg::ConnectionDown:
            shared_.connection = ConnectionStatus::NotConnected;
            down_ = true;
            break;
        default:
            break;
    }
}

std::optional<ConnectionOptions> TakeConnectionOptions(const Command& command, Args& args,
                                                       double defaultSeconds) {
    ConnectionOptions o;
    o.udp = args.TakeFlag("--udp");
    const auto serial = args.TakeValue("--serial");
    if (o.udp == serial.has_value()) {
        UsageError(command, "expects either --udp or --serial PORT");
        return std::nullopt;
    }
    if (serial) o.serialPort = *serial;
    if (const auto bind = args.TakeValue("--bind")) o.bindAddress = *bind;
    if (const auto device = args.TakeValue("--device")) {
        char* end = nullptr;
        const long d = std::strtol(device->c_str(), &end, 10);
        if (end == device->c_str() || *end != '\0' || d < 1 || d > 75) {
            UsageError(command, "--device expects a device number 1..75");
            return std::nullopt;
        }
        o.device = static_cast<unsigned>(d);
    }
    o.seconds = defaultSeconds;
    if (const auto seconds = args.TakeValue("--seconds")) {
        char* end = nullptr;
        o.seconds = std::strtod(seconds->c_str(), &end);
        if (end == seconds->c_str() || *end != '\0' || !(o.seconds > 0) || o.seconds > 86400) {
            UsageError(command, "--seconds expects a time in seconds");
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace trovana::cli
