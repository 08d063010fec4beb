// export-doc MAIN [--device N]... [--per-device]: the documentation export.
#include "cli/commands.h"
#include "cli/device_option.h"
#include "cli/project_session.h"
#include "storage/doc_export.h"
#include "storage/export_common.h"

namespace trovana::cli {

int RunExportDoc(Args& args) {
    const Command& command = CommandNamed("export-doc");
    std::vector<uint32_t> devices;
    std::vector<std::string> positional;
    std::string error;
    const bool perDevice = args.TakeFlag("--per-device");
    if (!TakeDevices(args, devices, error) || !args.Rest(positional, error))
        return UsageError(command, error);
    if (positional.size() != 1) return UsageError(command, "expects the main project file");
    ProjectSession session(stdout);
    if (!session.Open(positional[0])) return kExitError;
    CTrovana3Doc& doc = session.Doc();
    if (devices.empty()) devices = ProjectDeviceList(doc);
    return ExportDocumentation(doc, devices, perDevice) ? kExitOk : kExitError;
}

}  // namespace trovana::cli
