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

bool DeviceInProject(const Command& command, OperatorSession& session, unsigned device) {
    const DeviceRange range = session.SelectableDevices();
    const int d = static_cast<int>(device);
    if (d >= range.lowest && d <= range.highest) return true;
    UsageError(command, "--device " + std::to_string(d) + " is not a device of the project (" +
                            std::to_string(range.lowest) + ".." + std::to_string(range.highest) +
                            ")");
    return false;
}

CliConnection::CliConnection(CTrovana3Doc& doc, Console& console, const ConnectionOptions& options)
    : session_(doc, nullptr) {
    CommConfig base;
    base.udpBindAddress = options.bindAddress;
    session_.SetComm(
        std::make_unique<ThreadCommHandle>(session_.Shared(), console, [base] { return base; }));
    session_.SetUiPort(this);
    // The command line names the transport; the serial port is the one given.
    session_.SetTransport(options.udp);
    if (!options.udp) doc.settings.serialPort = options.serialPort;
}

CliConnection::~CliConnection() {
    session_.StopConnection();
    session_.SetUiPort(nullptr);
}

void CliConnection::Post(UiMessage message) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(message));
    }
    cv_.notify_all();
}

void CliConnection::Wake() {
    {
        std::lock_guard lock(mutex_);
        woken_ = true;
    }
    cv_.notify_all();
}

void CliConnection::Wait(std::chrono::milliseconds time) {
    std::deque<UiMessage> messages;
    {
        std::unique_lock lock(mutex_);
        cv_.wait_for(lock, time, [this] { return woken_ || !queue_.empty(); });
        woken_ = false;
        messages.swap(queue_);
    }
    for (const UiMessage& m : messages) {
        if (m.id == Msg::ConnectionDown) down_ = true;
        session_.OnThreadMessage(m);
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
