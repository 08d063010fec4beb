// check MAIN [--device N]...: the layout consistency test of devices, in its file form.
#include <cstdio>

#include "cli/commands.h"
#include "cli/device_option.h"
#include "cli/project_session.h"
#include "model/layout_check.h"
#include "model/layout_edit.h"
#include "storage/export_common.h"
#include "text/format.h"
#include "text/win1252.h"

namespace trovana::cli {

int RunCheck(Args& args) {
    const Command& command = CommandNamed("check");
    std::vector<uint32_t> devices;
    std::string error;
    if (!TakeDevices(args, devices, error)) return UsageError(command, error);
    const auto mainFile = MainFileArgument(command, args);
    if (!mainFile) return kExitError;
    // The report goes to stdout; what opening and building the layouts print, to stderr.
    ProjectSession session(stderr);
    if (!session.Open(*mainFile)) return kExitError;
    CTrovana3Doc& doc = session.Doc();
    if (!DevicesInProject(command, doc, devices)) return kExitError;
    if (devices.empty()) devices = ProjectDeviceList(doc);
    unsigned findings = 0;
    for (const uint32_t d : devices) {
        // The test repairs gaps in the model it runs on; the project itself stays as it is.
        CAnlageTabelleEdit edit;
        BuildLayoutEdit(doc, static_cast<int>(d), edit);
        std::string report;
        findings += TestLayout(doc, static_cast<int>(d), edit, report);
        // Each device's block is named: the report itself does not say which device it is.
        const std::string text = FormatText("Vok %d:\n", {d}) + Win1252ToUtf8(report);
        std::fwrite(text.data(), 1, text.size(), stdout);
    }
    if (std::fflush(stdout) != 0) return kExitError;
    return findings == 0 ? kExitOk : kExitFindings;
}

}  // namespace trovana::cli
