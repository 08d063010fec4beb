#include "cli/connection.h"

#include <cstdlib>

#include "cli/device_option.h"
#include "platform/termination_signal.h"
#include "platform/udp_socket.h"

namespace trovana::cli {

void CatchInterrupts() {
    platform::CatchTerminationSignals();
}

bool Interrupted() {
    return platform::TerminationRequested();
}

CliConnection::CliConnection(CTrovana3Doc& doc, Console& console, const ConnectionOptions& options)
    : session_(doc, nullptr) {
    CommConfig base;
    base.udpBindAddress = options.bindAddress;
    // A command cannot do its work without the socket: it ends at once with the reason.
    base.udpOpenFailureEnds = true;
    base.keepInStep = options.keepInStep;
    base.sideReadsOnly = options.sideReadsOnly;
    session_.SetComm(std::make_unique<ThreadCommHandle>(session_.ThreadShared(), console,
                                                        [base] { return base; }));
    session_.SetUiPort(this);
    // The command line names the transport; the serial port is the one given.
    session_.SetTransport(options.udp);
    if (!options.udp) doc.settings.serialPort = options.serialPort;
}

CliConnection::~CliConnection() {
    // The port is cleared only after the stop, so messages posted while the connection ends still
    // find their queue. It has to be cleared here because mutex_ and queue_ are declared after
    // session_ and are destroyed before it.
    session_.StopConnection();
    session_.SetUiPort(nullptr);
}

void CliConnection::Post(UiMessage message) {
    if (message.id == Msg::PortOpen) portOpened_ = true;
    // A ConnectionDown after PortOpen is the end of a working connection; without one before it,
    // the opening failed.
    if (message.id == Msg::ConnectionDown && !portOpened_) openFailed_ = true;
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
        // Taking the whole queue out lets the handlers run without the lock, so they may call Post
        // or Wake themselves. What they post waits for the next Wait.
        messages.swap(queue_);
    }
    for (const UiMessage& m : messages) {
        if (observer_) observer_(m);
        session_.OnThreadMessage(m);
    }
}

std::optional<ConnectionOptions> TakeConnectionOptions(const Command& command, Args& args,
                                                       double defaultSeconds) {
    ConnectionOptions o;
    o.udp = args.TakeFlag("--udp");
    const auto serial = args.TakeValue("--serial");
    // True when both transports are given and when neither is. A "--serial" without a value counts
    // as not given here.
    if (o.udp == serial.has_value()) {
        UsageError(command, "expects either --udp or --serial PORT");
        return std::nullopt;
    }
    if (serial) o.serialPort = *serial;
    if (const auto bind = args.TakeValue("--bind")) {
        if (!platform::ParseIpv4(*bind)) {
            UsageError(command, "--bind expects an IPv4 address a.b.c.d, not '" + *bind + "'");
            return std::nullopt;
        }
        o.bindAddress = *bind;
    }
    std::optional<uint32_t> device;
    std::string error;
    if (!TakeDevice(args, device, error)) {
        UsageError(command, error);
        return std::nullopt;
    }
    // 0 stands for "no device given"; TakeDevice accepts no number below 1.
    o.device = device.value_or(0);
    o.seconds = defaultSeconds;
    if (const auto seconds = args.TakeValue("--seconds")) {
        char* end = nullptr;
        o.seconds = std::strtod(seconds->c_str(), &end);
        // Written as !(x > 0) so that "nan", which strtod accepts, is refused too. Text after the
        // number, as in "10s", fails at *end.
        if (end == seconds->c_str() || *end != '\0' || !(o.seconds > 0) || o.seconds > 86400) {
            UsageError(command, "--seconds expects a time in seconds");
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace trovana::cli
