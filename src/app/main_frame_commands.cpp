// The main window's own commands: device selection, releases, synchronisation, serial port,
// connection, the two table views, help and the panes.
#include <QAction>
#include <QApplication>

#include "app/command_ids.h"
#include "app/command_targets.h"
#include "app/device_log_commands.h"
#include "app/frame_ui.h"
#include "app/main_frame.h"
#include "app/project_files.h"
#include "app/vok_syn_run.h"
#include "dialogs/vok_syn_dlg.h"
#include "guikit/model_events.h"
#include "guikit/qt_text.h"
#include "guikit/toolbar_icons.h"
#include "model/document.h"
#include "views/console_view.h"
#include "views/help_window.h"
#include "views/plant_overview_view.h"
#include "views/progress_bar.h"
#include "views/splitter_wnd.h"

namespace trovana {

void RunVokSyn(CTrovana3Doc& doc, OperatorSession& session, FrameUi& ui, ModelEvents& events,
               QWidget* parent, const std::vector<unsigned>& choose) {
    DeviceRange range;
    std::filesystem::path mainFile;
    {
        auto m = doc.LockModel();
        range = ProjectDeviceRange(m);
        mainFile = m.location().MainFilePath();
    }
    CVokSyn dialog(range.lowest, range.highest, mainFile, SessionSyncActions(session), parent);
    dialog.Follow(events);  // the run's progress in the dialog
    if (!choose.empty()) dialog.Choose(choose);
    ui.RunSyncDialog(dialog);
}

void CMainFrame::OnCommand(int command) {
    const CommandRow* row = FindCommand(command);
    if (row == nullptr || targets_ == nullptr || !row->enabled(CurrentState())) {
        RefreshUi();
        return;
    }
    RunNamed(command, [this, row, command] { row->run(*targets_, command); });
    RefreshUi();
}

// The previous command is put back afterwards, so calls may be nested: if command A starts B, a
// prompt inside B names B, and one that follows in A names A again. Outside any command the value
// is 0.
void CMainFrame::RunNamed(int command, const std::function<void()>& run) {
    const int outer = runningCommand_;
    runningCommand_ = command;
    run();
    runningCommand_ = outer;
}

// As an example, "&Open ...\tCtrl+O" loses its key at the tab, then the mark and the three dots.
// The second trim removes the blank that stood before the dots and leaves "Open". A command
// without an action gets an empty name.
QString CMainFrame::CommandName(int command) const {
    const QAction* action = Action(command);
    if (action == nullptr) return {};
    QString name = action->text().section(QLatin1Char('\t'), 0, 0);
    name.remove(QLatin1Char('&'));
    name = name.trimmed();
    if (name.endsWith(QStringLiteral("..."))) name.chop(3);
    return name.trimmed();
}

// The callers take 0 as refused and leave before they change anything. The name comes from
// runningCommand_, so a handler has to run inside RunNamed if the prompt is to name it.
int CMainFrame::CheckAccess(int level) {
    return access_->CheckAccess(level, CommandName(runningCommand_));
}

void CMainFrame::OnAbout() {
    ui_.ShowAbout();
}

void CMainFrame::OnPrint() {
    ui_.PrintConsole();
}

void CMainFrame::OnClearConsole() {
    events_->ConsoleCleared();
}

void CMainFrame::OnAdminPassword() {
    (void)access_->RunPasswordSettings(CommandName(kCmdAdminPassword));
}

void CMainFrame::OnSync() {
    RunVokSyn(doc_, session_, ui_, *events_, this, {});
    ShowReleaseImages();  // the run switched them off
}

void CMainFrame::OnStatusView() {
    if (layoutPort_ && layoutPort_->HasUnappliedChanges() && !layoutPort_->ApplyChanges()) return;
    if (Blocked()) return;
    ShowUpperView(viewStatus_);
    events_->TablesChanged(0);
}

// Shown and rebuilt for the selected device.
void CMainFrame::OnLayoutView() {
    if (Blocked()) return;
    if (shared_.selectedDevice == 0) {
        (void)ui_.Ask(QStringLiteral("Kein Vok angewählt"), QString(), MsgIcon::Stop,
                      MsgButtons::Ok);
        return;
    }
    ShowUpperView(viewLayout_);
    if (layoutPort_) layoutPort_->Rebuild(shared_.selectedDevice);
}

// Shows the message itself, so a caller only has to leave. Without a layout view nothing is ever
// blocked.
bool CMainFrame::Blocked() {
    if (!(layoutPort_ && layoutPort_->LayoutLock())) return false;
    ui_.ShowBlocked();
    return true;
}

// Device 12 reads "Vok : 12", while 0 gets the broadcast text. If the pane has not been built yet
// the text is only stored, because RefreshUi needs the panes.
void CMainFrame::ShowDeviceIndicator() {
    const unsigned d = shared_.selectedDevice;
    deviceIndicator_ =
        d == 0 ? QStringLiteral("Vok :0 (Broadcast used)") : QStringLiteral("Vok : %1").arg(d);
    if (devicePane_) RefreshUi();
}

void CMainFrame::ShowUpperView(int index) {
    // An index of -1 means that the view was never added; the current view then stays.
    if (index >= 0) splitter_->ShowView(index);
}

bool CMainFrame::LeaveDeviceForSelection() {
    const unsigned current = shared_.selectedDevice;
    if (current != 0 && layoutPort_ && layoutPort_->HasUnappliedChanges()) {
        const MsgAnswer a = ui_.Ask(ModuleText("GetTextGeneral", 1), QString(),
                                    MsgIcon::Exclamation, MsgButtons::YesNo);
        if (a == MsgAnswer::Yes) {
            if (!layoutPort_->ApplyChanges()) return false;
            if (CheckAccess(kAccessAdmin) == 0) return false;
            if (layoutPort_->LayoutLock()) return false;
            if (files_) files_->Save(doc_);
        }
        layoutPort_->GiveSegmentTexts();
        if (files_) files_->SaveSegmentTexts(doc_, static_cast<int>(current));
    }
    return true;
}

void CMainFrame::OnSelectDevice() {
    if (!LeaveDeviceForSelection()) return;
    const DeviceRange range = session_.SelectableDevices();
    const auto chosen = ui_.RunVokAnwahl(static_cast<int>(shared_.selectedDevice.load()),
                                         range.lowest, range.highest);
    if (!chosen) return;
    SelectChosenDevice(*chosen);
}

void CMainFrame::SelectChosenDevice(int chosen) {
    session_.SelectDevice(session_.LimitDevice(chosen, ui_));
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
    // The question is passed as a function, which leaves it to the session whether and when the
    // user is asked.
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

void CMainFrame::OnSerialPort() {
    if (CheckAccess(kAccessAdmin) == 0) return;
    const auto name = ui_.RunComPortSelect(FromCp1252(doc_.settings.serialPort));
    // A cancelled dialog gives no name and the stored port stays. The settings hold it in code
    // page 1252, hence the conversion in both directions.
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
    if (shown >= 0 && shown == viewPlant_) context = kHelpContextPlantView;
    if (help_) help_->ShowHelp(language_->HelpFile(), context);
}

void CMainFrame::OnNextPane(bool forward) {
    (void)forward;  // two panes: forward and back reach the same one
    if (!splitter_) return;
    QWidget* upper = splitter_->View(splitter_->CurrentView());
    // The console gets the focus in every other case, also when the focus was on neither pane.
    // Without an upper view it simply keeps it.
    if (console_->hasFocus() && upper)
        upper->setFocus(Qt::OtherFocusReason);
    else
        console_->setFocus(Qt::OtherFocusReason);
}

}  // namespace trovana
