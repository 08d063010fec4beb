// log MAIN --device N: records the device's event log into VokLog.log.
#include <chrono>
#include <thread>

#include "cli/commands.h"
#include "cli/connection.h"
#include "cli/device_option.h"
#include "cli/project_session.h"

namespace trovana::cli {

int RunLog(Args& args) {
    const Command& command = CommandNamed("log");
    const auto options = TakeConnectionOptions(command, args, 0);
    if (!options) return kExitError;
    const bool append = args.TakeFlag("--append");
    const auto mainFile = MainFileArgument(command, args);
    if (!mainFile) return kExitError;
    if (options->device == 0) return UsageError(command, "expects --device N");

    ProjectSession project(stdout);
    if (!project.Open(*mainFile)) return kExitError;
    const uint32_t devices[] = {options->device};
    if (!DevicesInProject(command, project.Doc(), devices)) return kExitError;
    CliConnection connection(project.Doc(), project.GetConsole(), *options);
    OperatorSession& session = connection.Session();
    CatchInterrupts();
    session.AfterProjectOpened();
    session.SelectDevice(session.LimitDevice(static_cast<int>(options->device), project.Ui()));
    // The records are shown as they come.
    session.StartDeviceLog(!append, true);

    using Clock = std::chrono::steady_clock;
    const bool timed = options->seconds > 0;
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(options->seconds));
    while ((!timed || Clock::now() < end) && !Interrupted() && session.ConnectionRunning()) {
        connection.Wait(std::chrono::milliseconds(50));
    }
    const bool portFailed = !session.ConnectionRunning();
    session.StopDeviceLog();
    // The stop message follows the log's own stop in the thread's queue.
    session.StopConnection();
    return portFailed ? kExitError : kExitOk;
}

}  // namespace trovana::cli
