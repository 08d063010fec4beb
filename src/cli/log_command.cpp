// log MAIN --device N: records the device's event log into VokLog.log.
#include <chrono>
#include <thread>

#include "cli/commands.h"
#include "cli/connection.h"
#include "cli/project_session.h"

namespace trovana::cli {

int RunLog(Args& args) {
    const Command& command = CommandNamed("log");
    const auto options = TakeConnectionOptions(command, args, 0);
    if (!options) return kExitError;
    const bool append = args.TakeFlag("--append");
    std::vector<std::string> positional;
    std::string error;
    if (!args.Rest(positional, error)) return UsageError(command, error);
    if (positional.size() != 1) return UsageError(command, "expects the main project file");
    if (options->device == 0) return UsageError(command, "expects --device N");

    ProjectSession session(stdout);
    if (!session.Open(positional[0])) return kExitError;
    CTrovana3Doc& doc = session.Doc();
    SharedState shared;
    shared.selectedDevice = static_cast<uint8_t>(options->device);
    CliPort port(shared);
    CommConfig config;
    config.serialPort = options->serialPort;
    config.udpBindAddress = options->bindAddress;
    CSerialComm comm(doc, shared, &port, &session.GetConsole());
    comm.SetConfig(config);
    CatchInterrupts();
    comm.Start(options->udp);
    // Log mode 1 starts a new file, 2 appends; the records are shown as they come.
    comm.Post({Msg::LogOn, append ? 2 : 1, 1, {}});

    using Clock = std::chrono::steady_clock;
    const bool timed = options->seconds > 0;
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(options->seconds));
    while ((!timed || Clock::now() < end) && !Interrupted() && comm.Running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const bool portFailed = !comm.Running();
    comm.Post({Msg::LogOff, 0, 0, {}});
    // The stop message follows the log's own stop in the thread's queue.
    comm.Stop(true);
    return portFailed ? kExitError : kExitOk;
}

}  // namespace trovana::cli
