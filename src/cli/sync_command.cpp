// sync MAIN: brings the tables of one device in step, as the desktop program does with a
// release switched on.
#include <chrono>
#include <thread>

#include "cli/commands.h"
#include "cli/connection.h"
#include "cli/project_session.h"
#include "storage/project.h"

namespace trovana::cli {

namespace {

using Clock = std::chrono::steady_clock;

// Every used table of the device (and the shared ones) that is synchronised automatically
// carries the same checksum in PC and device.
bool TablesInStep(CTrovana3Doc& doc, unsigned device) {
    auto lock = doc.LockModel();
    const CVokPrj* vok = doc.Vok(device);
    const int maxType = doc.glob.VehicleTypeLoopMax();
    for (unsigned n = 1; n <= kCatalogueSize; ++n) {
        const CTabPrj* tab = doc.Table(n);
        if (tab == nullptr) continue;
        const CatalogueKey k = SplitCatalogueNumber(n);
        if (k.device != 0 && k.device != device) continue;
        if (!(tab->mode & kModeUsed) || !(tab->mode & kModeAutosync)) continue;
        if (tab->pcCrc == kNoChecksum) continue;
        if (k.table >= kFirstVehicleTypeTable) {
            if (k.vehicleType > maxType) continue;
            if (vok->VehicleTypeCrc(k.table, k.vehicleType) != tab->pcCrc) return false;
        } else if (vok->deviceCrc[k.table] != tab->pcCrc) {
            return false;
        }
    }
    return true;
}

}  // namespace

int RunSync(Args& args) {
    const Command& command = CommandNamed("sync");
    const auto options = TakeConnectionOptions(command, args, 120);
    if (!options) return kExitError;
    const auto release = args.TakeValue("--release");
    const bool save = args.TakeFlag("--save");
    std::vector<std::string> positional;
    std::string error;
    if (!args.Rest(positional, error)) return UsageError(command, error);
    if (positional.size() != 1) return UsageError(command, "expects the main project file");
    if (release && *release != "download" && *release != "upload" && *release != "autosync") {
        return UsageError(command, "--release expects download, upload or autosync");
    }

    ProjectSession session(stdout);
    if (!session.Open(positional[0])) return kExitError;
    CTrovana3Doc& doc = session.Doc();
    const unsigned device = options->device != 0 ? options->device : doc.location.selectedDevice;
    if (device == 0) return UsageError(command, "the project selects no device: give --device N");

    SharedState shared;
    shared.selectedDevice = static_cast<uint8_t>(device);
    shared.downloadRelease = release == "download";
    shared.uploadRelease = release == "upload";
    shared.autosyncRelease = release == "autosync";
    CliPort port(shared);

    std::mutex mutex;
    std::condition_variable cv;
    bool agreed = false;
    CommConfig config;
    config.serialPort = options->serialPort;
    config.udpBindAddress = options->bindAddress;
    config.onReport = [&](unsigned d, bool differ) {
        if (d != device || differ) return;
        std::lock_guard lock(mutex);
        agreed = true;
        cv.notify_all();
    };
    CSerialComm comm(doc, shared, &port, &session.GetConsole());
    comm.SetConfig(config);
    CatchInterrupts();
    comm.Start(options->udp);

    bool inStep = false;
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(options->seconds));
    while (Clock::now() < end && !Interrupted() && comm.Running()) {
        std::unique_lock lock(mutex);
        cv.wait_for(lock, std::chrono::milliseconds(100), [&] { return agreed; });
        if (!agreed) continue;
        agreed = false;
        lock.unlock();
        if (TablesInStep(doc, device)) {
            inStep = true;
            break;
        }
    }
    const bool portFailed = port.Down() && !comm.Running();
    comm.Stop(true);
    if (save && !SaveProject(doc)) return kExitError;
    if (portFailed && !inStep) return kExitError;
    return inStep ? kExitOk : kExitFindings;
}

}  // namespace trovana::cli
