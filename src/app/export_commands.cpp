// "Projekte exportieren": the documentation and the SCL source of the project's devices.
#include "app/export_commands.h"

#include <QApplication>
#include <fstream>

#include "app/frame_ui.h"
#include "app/main_frame.h"
#include "model/document.h"
#include "platform/files.h"
#include "storage/doc_export.h"
#include "storage/export_common.h"
#include "storage/scl_export.h"
#include "text/format.h"
#include "views/progress_bar.h"

namespace trovana {

namespace {

// The exports report no progress of their own: a busy cursor while they run, and their console
// lines.
class BusyCursor {
  public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// A folder of that name is no file to read.
bool Readable(const std::filesystem::path& file) {
    std::error_code error;
    return std::filesystem::is_regular_file(file, error) &&
           std::ifstream(file, std::ios::binary).is_open();
}

// The files the documentation export should have written, each written device on the console;
// the first one missing is shown and ends the check.
void CheckDocumentation(CTrovana3Doc& doc, FrameUi& ui, const FrameUi::ExportChoice& choice) {
    std::filesystem::path base;
    {
        auto m = doc.LockModel();
        base = m.location().ParentDir();
    }
    const std::filesystem::path dir = ExportFolder(base, "Doc");
    const auto missing = [&ui] {
        (void)ui.Ask(QStringLiteral("File does not exist"), QString(), MsgIcon::Exclamation,
                     MsgButtons::Ok);
    };
    if (!choice.filePerDevice) {
        if (!Readable(platform::ResolveCaseInsensitive(dir, "VokGlobalDocu.txt"))) return missing();
    } else {
        for (const int d : ExportDeviceList(choice.devices)) {
            const auto file =
                platform::ResolveCaseInsensitive(dir, FormatText("Vok_%02d.txt", {d}));
            if (!Readable(file)) return missing();
            doc.AddConsoleLine(PathText(file) + " .. done");
        }
    }
    doc.AddConsoleLine("Export: All files done.");
}

void RunExport(CTrovana3Doc& doc, FrameUi& ui, const DeviceRange& range, bool documentation,
               Progress* progress) {
    const auto choice = ui.RunSelectVokScl(documentation, range.lowest, range.highest);
    if (!choice) return;
    if (!documentation) {
        BusyCursor busy;
        // Its console lines name each file written or not.
        (void)ExportPlcSource(doc, choice->devices);
        return;
    }
    {
        BusyCursor busy;
        // What could not be written the check finds missing.
        (void)ExportDocumentation(doc, choice->devices, choice->filePerDevice, progress);
    }
    CheckDocumentation(doc, ui, *choice);
}

}  // namespace

void ExportCommands::OnExport(bool documentation) {
    RunExport(doc_, ui_, session_.SelectableDevices(), documentation,
              frame_.ProgressDisplay());  // the status bar's progress
}

}  // namespace trovana
