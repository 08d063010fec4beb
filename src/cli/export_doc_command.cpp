// export-doc MAIN [--device N]... [--per-device]: the documentation export.
#include "cli/commands.h"
#include "cli/device_option.h"
#include "cli/project_session.h"
#include "storage/doc_export.h"
#include "storage/export_common.h"

namespace trovana::cli {

// Checks the whole command line before the project is opened, so a wrong option costs no loading.
// The status is 0 or 2; this command has no findings.
int RunExportDoc(Args& args) {
    const Command& command = CommandNamed("export-doc");
    std::vector<uint32_t> devices;
    std::string error;
    const bool perDevice = args.TakeFlag("--per-device");
    if (!TakeDevices(args, devices, error)) return UsageError(command, error);
    const auto mainFile = MainFileArgument(command, args);
    if (!mainFile) return kExitError;
    ProjectSession session(stdout);
    if (!session.Open(*mainFile)) return kExitError;
    CTrovana3Doc& doc = session.Doc();
    if (!DevicesInProject(command, doc, devices)) return kExitError;
    // Filled in only after the check above, which lets an empty list through. From here on the
    // list names the devices to export.
    if (devices.empty()) devices = ProjectDeviceList(doc);
    return ExportDocumentation(doc, devices, perDevice) ? kExitOk : kExitError;
}

}  // namespace trovana::cli
