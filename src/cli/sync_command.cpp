// sync MAIN: brings the tables of one device in step, as the desktop program does with a
// release switched on.
#include <chrono>
#include <thread>

#include "cli/commands.h"
#include "cli/connection.h"
#include "cli/device_option.h"
#include "cli/project_session.h"
#include "storage/project.h"

namespace trovana::cli {

namespace {
using Clock = std::chrono::steady_clock;
}  // namespace

int RunSync(Args& args) {
    const Command& command = CommandNamed("sync");
    const auto options = TakeConnectionOptions(command, args, 120);
    if (!options) return kExitError;
    const auto release = args.TakeValue("--release");
    const bool save = args.TakeFlag("--save");
    const auto mainFile = MainFileArgument(command, args);
    if (!mainFile) return kExitError;
    if (release && *release != "download" && *release != "upload" && *release != "autosync") {
        return UsageError(command, "--release expects download, upload or autosync");
    }

    ProjectSession project(stdout);
    if (!project.Open(*mainFile)) return kExitError;
    CTrovana3Doc& doc = project.Doc();
    unsigned device = options->device;
    if (device == 0) {
        auto m = doc.LockModel();
        device = m.location.selectedDevice;
    }
    if (device == 0) return UsageError(command, "the project selects no device: give --device N");
    const uint32_t devices[] = {device};
    if (!DevicesInProject(command, doc, devices)) return kExitError;

    // The same commands in the same order as a person gives them in the main window: the
    // project opens, the device is selected, the release switched on.
    CliConnection connection(doc, project.GetConsole(), *options);
    OperatorSession& session = connection.Session();
    session.SetReportObserver([&connection, device](const SyncReport& r) {
        if (r.device == device && r.InStep()) connection.Wake();
    });
    CatchInterrupts();
    session.AfterProjectOpened();
    session.SelectDevice(session.LimitDevice(static_cast<int>(device), project.Ui()));
    // The option is the person's confirmation of the download release.
    if (release == "download") session.SwitchDownloadRelease(nullptr);
    if (release == "upload") session.SwitchUploadRelease();
    if (release == "autosync") session.SwitchAutosyncRelease();

    const unsigned selected = session.SelectedDevice();
    bool inStep = false;
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(options->seconds));
    while (Clock::now() < end && !Interrupted() && session.ConnectionRunning()) {
        connection.Wait(std::chrono::milliseconds(100));
        if (session.InStep(selected)) {
            inStep = true;
            break;
        }
    }
    const bool portFailed = connection.OpenFailed();
    session.StopConnection();
    if (save && !project.SaveAfterSync(inStep)) return kExitError;
    if (portFailed && !inStep) return kExitError;
    return inStep ? kExitOk : kExitFindings;
}

}  // namespace trovana::cli
