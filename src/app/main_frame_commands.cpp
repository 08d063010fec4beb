// The main window's commands: device selection, releases, log parameters, serial port,
// connection, help, the exports and the panes.
#include <QAction>
#include <QApplication>
#include <algorithm>
#include <fstream>

#include "app/command_ids.h"
#include "app/frame_ui.h"
#include "app/main_frame.h"
#include "app/project_files.h"
#include "dialogs/vok_syn_dlg.h"
#include "guikit/model_events.h"
#include "guikit/qt_text.h"
#include "guikit/toolbar_icons.h"
#include "model/document.h"
#include "platform/files.h"
#include "storage/doc_export.h"
#include "storage/export_common.h"
#include "storage/scl_export.h"
#include "text/format.h"
#include "views/console_view.h"
#include "views/help_window.h"
#include "views/progress_bar.h"
#include "views/splitter_wnd.h"

namespace trovana {
namespace {

// The synchronisation dialog over the project's devices and its main file.
void RunVokSyn(CTrovana3Doc& doc, OperatorSession& session, FrameUi& ui, ModelEvents& events,
               QWidget* parent) {
    DeviceRange range;
    std::filesystem::path mainFile;
    {
        auto m = doc.LockModel();
        range = ProjectDeviceRange(m);
        mainFile = m.location().MainFilePath();
    }
    CVokSyn dialog(range.lowest, range.highest, mainFile, SessionSyncActions(session), parent);
    dialog.Follow(events);  // the run's progress in the dialog
    ui.RunSyncDialog(dialog);
}

}  // namespace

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

void CMainFrame::OnCommand(int command) {
    if (!CommandRule(command, CurrentState()).enabled) {
        RefreshUi();
        return;
    }
    RunNamed(command, [this, command] { Dispatch(command); });
    RefreshUi();
}

void CMainFrame::RunNamed(int command, const std::function<void()>& run) {
    const int outer = runningCommand_;
    runningCommand_ = command;
    run();
    runningCommand_ = outer;
}

QString CMainFrame::CommandName(int command) const {
    const QAction* action = Action(command);
    if (action == nullptr) return {};
    QString name = action->text().section(QLatin1Char('\t'), 0, 0);
    name.remove(QLatin1Char('&'));
    name = name.trimmed();
    if (name.endsWith(QStringLiteral("..."))) name.chop(3);
    return name.trimmed();
}

int CMainFrame::CheckAccess(int level) {
    return access_->CheckAccess(level, CommandName(runningCommand_));
}

void CMainFrame::Dispatch(int command) {
    switch (command) {
        case kCmdOpenProject:
        case kCmdFileOpen:
            OnOpenProject();
            break;
        case kCmdNewProject:
        case kCmdFileNew:
            OnNewProject();
            break;
        case kCmdSaveProject:
        case kCmdToolbarSave:
            OnSaveProject();
            break;
        case kCmdProjectSettings:
            OnProjectSettings();
            break;
        case kCmdTcpIp:
            OnTcpIpSettings();
            break;
        case kCmdSync:
            RunVokSyn(doc_, session_, ui_, *events_, this);
            ShowReleaseImages();  // the run switched them off
            break;
        case kCmdSaveAs:
            OnSaveAs();
            break;
        case kCmdVersions:
            OnVersions();
            break;
        case kCmdCloseProject:
            QueryCloseProject();
            break;
        case kCmdRecent1:
        case kCmdRecent2:
        case kCmdRecent3:
        case kCmdRecent4:
            OnRecent(command - kCmdRecent1 + 1);
            break;
        case kCmdExit:
            close();
            break;
        case kCmdExportDoc:
        case kCmdExportScl:
            RunExport(doc_, ui_, session_.SelectableDevices(), command == kCmdExportDoc,
                      progress_.get());  // the status bar's progress
            break;
        case kCmdSelectDevice:
            OnSelectDevice();
            break;
        case kCmdDownloadRelease:
        case kCmdToolbarDownload:
            OnDownloadRelease();
            break;
        case kCmdUploadRelease:
        case kCmdToolbarUpload:
            OnUploadRelease();
            break;
        case kCmdAutosyncRelease:
            OnAutosyncRelease();
            break;
        // simulation window and device log (main_frame_simulation.cpp / main_frame_log.cpp)
        case kCmdSimulation:
            OnSimulation();
            break;
        case kCmdDeviceLog:
            OnDeviceLog();
            break;
        case kCmdLogParams:
            OnLogParams();
            break;
        // end simulation window and device log
        case kCmdLogParamDownload:
            OnLogParamExchange(true);
            break;
        case kCmdLogParamUpload:
            OnLogParamExchange(false);
            break;
        case kCmdSerialPort:
            OnSerialPort();
            break;
        case kCmdConnection:
            OnConnection();
            break;
        case kCmdAdminPassword:
            access_->RunPasswordSettings(CommandName(command));
            break;
        case kCmdAbout:
            ui_.ShowAbout();
            break;
        case kCmdHelp:
            OnHelp();
            break;
        case kCmdPrint:
            ui_.PrintConsole();
            break;
        case kCmdClearConsole:
            events_->ConsoleCleared();
            break;
        case kCmdStatusView:
            if (layoutPort_ && layoutPort_->HasUnappliedChanges() && !layoutPort_->ApplyChanges())
                break;
            if (Blocked()) break;
            ShowUpperView(viewStatus_);
            events_->TablesChanged(0);
            break;
        // layout view: shown and rebuilt for the selected device
        case kCmdLayoutView:
            if (Blocked()) break;
            if (shared_.selectedDevice == 0) {
                (void)ui_.Ask(QStringLiteral("Kein Vok angewählt"), QString(), MsgIcon::Stop,
                              MsgButtons::Ok);
                break;
            }
            ShowUpperView(viewLayout_);
            if (layoutPort_) layoutPort_->Rebuild(shared_.selectedDevice);
            break;
        // end layout view
        // main_frame_online.cpp
        case kCmdIkbView:
            OnIkbView();
            break;
        case kCmdVehicleView:
            OnVehicleView();
            break;
        case kCmdModuleView:
            OnModuleView();
            break;
        case kCmdLoginSoft:
        case kCmdLoginHard:
        case kCmdLogoutSoft:
        case kCmdLogoutHard:
            OnVehicleCommand(command);
            break;
        // end main_frame_online.cpp
        default:
            // The commands of views and dialogs that are not part of the program yet are never
            // enabled.
            break;
    }
}

bool CMainFrame::Blocked() {
    if (!(layoutPort_ && layoutPort_->LayoutLock())) return false;
    ui_.ShowBlocked();
    return true;
}

void CMainFrame::ShowDeviceIndicator() {
    const unsigned d = shared_.selectedDevice;
    deviceIndicator_ =
        d == 0 ? QStringLiteral("Vok :0 (Broadcast used)") : QStringLiteral("Vok : %1").arg(d);
    if (devicePane_) RefreshUi();
}

void CMainFrame::ShowUpperView(int index) {
    if (index >= 0) splitter_->ShowView(index);
}

void CMainFrame::OnSelectDevice() {
    const unsigned current = shared_.selectedDevice;
    if (current != 0 && layoutPort_ && layoutPort_->HasUnappliedChanges()) {
        const MsgAnswer a = ui_.Ask(ModuleText("GetTextGeneral", 1), QString(),
                                    MsgIcon::Exclamation, MsgButtons::YesNo);
        if (a == MsgAnswer::Yes) {
            if (!layoutPort_->ApplyChanges()) return;
            if (CheckAccess(kAccessAdmin) == 0) return;
            if (layoutPort_->LayoutLock()) return;
            if (files_) files_->Save(doc_);
        }
        layoutPort_->GiveSegmentTexts();
        if (files_) files_->SaveSegmentTexts(doc_, static_cast<int>(current));
    }
    const DeviceRange range = session_.SelectableDevices();
    const auto chosen = ui_.RunVokAnwahl(static_cast<int>(current), range.lowest, range.highest);
    if (!chosen) return;
    session_.SelectDevice(session_.LimitDevice(*chosen, ui_));
    const unsigned selected = session_.SelectedDevice();
    ShowDeviceIndicator();
    const int shown = splitter_->CurrentView();
    if (shown >= 0 && shown == viewStatus_) {
        ShowUpperView(viewStatus_);
        events_->TablesChanged(static_cast<int>(selected));
    } else if (shown >= 0 && shown == viewLayout_ && layoutPort_) {
        ShowUpperView(viewLayout_);
        layoutPort_->Rebuild(selected);
    }
}

void CMainFrame::OnDownloadRelease() {
    if (CheckAccess(kAccessAdmin) == 0) return;
    session_.SwitchDownloadRelease([this] {
        return ui_.Ask(ModuleText("GetTableComStatus", 7), kEmptyCaption, MsgIcon::Question,
                       MsgButtons::YesNo) == MsgAnswer::Yes;
    });
    ShowReleaseImages();
}

void CMainFrame::OnUploadRelease() {
    if (CheckAccess(kAccessAdmin) == 0) return;
    session_.SwitchUploadRelease();
    ShowReleaseImages();
}

void CMainFrame::OnAutosyncRelease() {
    if (CheckAccess(kAccessAdmin) == 0) return;
    session_.SwitchAutosyncRelease();
    ShowReleaseImages();
}

void CMainFrame::OnLogParamExchange(bool download) {
    if (CheckAccess(kAccessAdmin) == 0) return;
    if (ui_.Ask(ModuleText("GetLogParamText", download ? 2 : 3), QStringLiteral("VokLog"),
                MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    if (download)
        session_.SendLogParameters();
    else
        session_.ReadLogParameters();
}

void CMainFrame::OnSerialPort() {
    if (CheckAccess(kAccessAdmin) == 0) return;
    const auto name = ui_.RunComPortSelect(FromCp1252(doc_.settings.serialPort));
    if (name) doc_.settings.serialPort = ToCp1252Lossy(*name);
    // OK or not, with a project open the connection starts (again) on the port now chosen, also
    // after the previous port could not be opened.
    session_.RestartConnection();
}

void CMainFrame::OnConnection() {
    if (CheckAccess(kAccessAdmin) == 0) return;
    session_.SwitchConnection();
    ShowReleaseImages();
}

void CMainFrame::OnHelp() {
    const int shown = splitter_ ? splitter_->CurrentView() : -1;
    int context = 0;
    if (shown >= 0 && shown == viewStatus_) context = kHelpContextStatusView;
    if (shown >= 0 && shown == viewLayout_) context = kHelpContextLayoutView;
    if (help_) help_->ShowHelp(language_->HelpFile(), context);
}

void CMainFrame::OnNextPane(bool forward) {
    (void)forward;  // two panes: forward and back reach the same one
    if (!splitter_) return;
    QWidget* upper = splitter_->View(splitter_->CurrentView());
    if (console_->hasFocus() && upper)
        upper->setFocus(Qt::OtherFocusReason);
    else
        console_->setFocus(Qt::OtherFocusReason);
}

}  // namespace trovana
