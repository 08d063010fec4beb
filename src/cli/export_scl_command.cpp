// export-scl MAIN [--device N]...: the PLC source export.
#include "cli/commands.h"
#include "cli/device_option.h"
#include "cli/project_session.h"
#include "storage/export_common.h"
#include "storage/scl_export.h"

namespace trovana::cli {

// Follows the same order as the other export: options, main file, opening, device check, then the
// export, whose result alone decides between 0 and 2 once the steps before it have succeeded.
int RunExportScl(Args& args) {
    const Command& command = CommandNamed("export-scl");
    std::vector<uint32_t> devices;
    std::string error;
    if (!TakeDevices(args, devices, error)) return UsageError(command, error);
    const auto mainFile = MainFileArgument(command, args);
    if (!mainFile) return kExitError;
    ProjectSession session(stdout);
    if (!session.Open(*mainFile)) return kExitError;
    CTrovana3Doc& doc = session.Doc();
    if (!DevicesInProject(command, doc, devices)) return kExitError;
    // No --device means all devices, taken from the opened project.
    if (devices.empty()) devices = ProjectDeviceList(doc);
    return ExportPlcSource(doc, devices) ? kExitOk : kExitError;
}

}  // namespace trovana::cli
