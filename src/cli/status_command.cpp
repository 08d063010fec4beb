// trovana-cli status: every chosen device's table checksums read at once and judged as the
// synchronisation test judges them, one line per device. Nothing is written to a device or to
// the project.
#include <atomic>
#include <cstdio>

#include "cli/commands.h"
#include "cli/connection.h"
#include "cli/plant_options.h"
#include "cli/project_session.h"
#include "comm/plant_watch.h"
#include "comm/serial_io.h"
#include "comm/udp_socket.h"

namespace trovana::cli {

namespace {

const char* StandingWord(TableStanding s) {
    switch (s) {
        case TableStanding::Pending:
            return "pending";
        case TableStanding::DeviceOwned:
            return "device-owned";
        case TableStanding::NotReleased:
            return "not released";
        case TableStanding::Blocked:
            return "blocked";
        case TableStanding::NotReadable:
            return "not readable";
        case TableStanding::Conflict:
            return "conflict";
    }
    return "";
}

// "5\tONLINE\tdiffers 2\t22 not released\t29 tr.[2] pending"
std::string DeviceLine(const SweptDevice& d) {
    std::string line = std::to_string(d.device);
    if (!d.online) return line + "\tOFFLINE";
    line += "\tONLINE";
    if (d.unreadable) return line + "\tchecksums not readable";
    if (d.standing.InStep()) return line + "\tin step";
    line += "\tdiffers " + std::to_string(d.standing.tables.size());
    for (const DifferingTable& t : d.standing.tables) {
        line += "\t" + DifferingTableName(t) + " " + StandingWord(t.standing);
    }
    return line;
}

}  // namespace

int RunStatus(Args& args) {
    const Command& command = CommandNamed("status");
    PlantOptions options;
    std::string error;
    if (!TakePlantOptions(args, options, error)) return UsageError(command, error);
    const auto release = args.TakeValue("--release");
    const auto mainFile = MainFileArgument(command, args);
    if (!mainFile) return kExitError;
    if (!PlantOptionsValid(command, options)) return kExitError;
    if (release && *release != "download" && *release != "upload" && *release != "autosync") {
        return UsageError(command, "--release expects download, upload or autosync");
    }

    // The console of the opening goes to stderr: stdout holds only the device lines.
    ProjectSession project(stderr);
    if (!project.Open(*mainFile)) return kExitError;
    CTrovana3Doc& doc = project.Doc();
    std::vector<uint8_t> chosen;
    if (!ChosenDevices(command, doc, options, chosen)) return kExitError;
    const SyncReleases releases{release == "download", release == "upload", release == "autosync"};
    CatchInterrupts();
    const auto goOn = [] { return !Interrupted(); };
    std::vector<SweptDevice> swept;
    if (options.serial) {
        CSerialIO line;
        if (!OpenPlantLine(command, options, line)) return kExitError;
        SerialSweepContext context{doc, line, releases, goOn};
        swept = SweepPlantSerial(context, chosen);
    } else {
        CUDPSocket socket;
        if (!OpenPlantSocket(command, doc, options, socket)) return kExitError;
        PlantSweepContext context{doc, socket, LinkTiming{}, releases, goOn};
        swept = SweepPlantUdp(context, chosen);
    }
    bool allInStep = true;
    for (const SweptDevice& d : swept) {
        std::printf("%s\n", DeviceLine(d).c_str());
        allInStep = allInStep && d.online && !d.unreadable && d.standing.InStep();
    }
    std::fflush(stdout);
    return allInStep ? kExitOk : kExitFindings;
}

}  // namespace trovana::cli
