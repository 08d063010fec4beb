// export-scl MAIN [--device N]...: the PLC source export.
#include "cli/commands.h"
#include "cli/device_option.h"
#include "cli/project_session.h"
#include "storage/export_common.h"
#include "storage/scl_export.h"

namespace trovana::cli {

int RunExportScl(Args& args) {
    const Command& command = CommandNamed("export-scl");
    std::vector<uint32_t> devices;
    std::vector<std::string> positional;
    std::string error;
    if (!TakeDevices(args, devices, error) || !args.Rest(positional, error))
        return UsageError(command, error);
    if (positional.size() != 1) return UsageError(command, "expects the main project file");
    ProjectSession session(stdout);
    if (!session.Open(positional[0])) return kExitError;
    CTrovana3Doc& doc = session.Doc();
    if (devices.empty()) devices = ProjectDeviceList(doc);
    return ExportPlcSource(doc, devices) ? kExitOk : kExitError;
}

}  // namespace trovana::cli
