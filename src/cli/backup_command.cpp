// trovana-cli backup: every chosen device's tables read and written, with the project's own
// definitions, as a complete project in a folder of its own. Nothing is written to a device or
// to the project that was opened.
#include <chrono>
#include <cstdio>
#include <ctime>

#include "cli/commands.h"
#include "cli/connection.h"
#include "cli/plant_options.h"
#include "cli/project_session.h"
#include "comm/backup_tables.h"
#include "comm/plant_backup.h"
#include "storage/project_copy.h"

namespace trovana::cli {

namespace {

constexpr const char* kReportFile = kBackupReportFile;

std::string UtcNow() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S UTC", &tm);
    return buf;
}

// The two positional arguments; nullopt after a usage error (printed).
std::optional<std::pair<std::string, std::string>> Positionals(const Command& command,
                                                               const Args& args) {
    std::vector<std::string> positional;
    std::string error;
    if (!args.Rest(positional, error)) {
        UsageError(command, error);
        return std::nullopt;
    }
    if (positional.size() != 2) {
        UsageError(command, "expects the main project file and the folder of the backup");
        return std::nullopt;
    }
    return std::pair{positional[0], positional[1]};
}

}  // namespace

int RunBackup(Args& args) {
    const Command& command = CommandNamed("backup");
    PlantOptions options;
    std::string error;
    if (!TakePlantOptions(args, options, error)) return UsageError(command, error);
    const auto paths = Positionals(command, args);
    if (!paths) return kExitError;
    if (!PlantOptionsValid(command, options)) return kExitError;
    const auto& [mainFile, folder] = *paths;
    if (const std::string why = CopyFolderRefusal(mainFile, folder); !why.empty())
        return UsageError(command, "refuses the folder " + folder + ": " + why);

    // The console goes to stderr; the project is opened without its lock and never saved.
    ProjectSession project(stderr);
    if (!project.Open(mainFile)) return kExitError;
    CTrovana3Doc& doc = project.Doc();
    std::vector<uint8_t> chosen;
    if (!ChosenDevices(command, doc, options, chosen)) return kExitError;
    std::vector<SideReadRequest> requests;
    unsigned preferred = 0;
    uint8_t protocol = 0;
    {
        auto m = doc.LockModel();
        requests = BackupRequests(m, chosen);
        preferred = m.location().selectedDevice;
        protocol = m.glob().protocol;
    }

    CatchInterrupts();
    const auto goOn = [] { return !Interrupted(); };
    std::vector<BackedUpDevice> read;
    if (options.serial) {
        CSerialIO line;
        if (!OpenPlantLine(command, options, line)) return kExitError;
        SerialBackupContext context{line, protocol, goOn};
        read = BackUpPlantSerial(context, requests);
    } else {
        CUDPSocket socket;
        if (!OpenPlantSocket(command, doc, options, socket)) return kExitError;
        PlantBackupContext context{socket, doc.ikbAddresses, 0, LinkTiming{}, goOn};
        context.port = ProjectUdpPort(doc.udpPort.load(), error).value_or(0);
        read = BackUpPlantUdp(context, requests);
    }
    if (Interrupted()) {
        std::fprintf(stderr, "trovana-cli backup: interrupted; nothing was written\n");
        return kExitError;
    }

    BackupTaken taken;
    {
        auto m = doc.LockModel();
        taken = TakeBackup(m, read, preferred);
    }
    const std::string report = BackupReport(mainFile, UtcNow(), read, taken);
    if (!SaveProjectCopy(doc, folder, {{kReportFile, report}}, error)) {
        std::fprintf(stderr, "trovana-cli backup: no backup was written: %s\n", error.c_str());
        return kExitError;
    }
    for (unsigned d : taken.silent) {
        std::fprintf(stderr,
                     "trovana-cli backup: device %u did not answer; the backup keeps the "
                     "project's tables for it\n",
                     d);
    }
    if (!taken.kept.empty()) {
        std::fprintf(stderr, "trovana-cli backup: %zu tables keep the project's data (see %s)\n",
                     taken.kept.size(), kReportFile);
    }
    return taken.Complete() ? kExitOk : kExitFindings;
}

}  // namespace trovana::cli
