// The device log commands: logging on and off, the log parameter dialog and the parameter
// transfers. The transfers and the log file are the communication thread's.
#include "app/device_log_commands.h"

#include "app/frame_ui.h"
#include "app/main_frame.h"
#include "dialogs/log_param_dlg.h"
#include "guikit/qt_text.h"
#include "model/document.h"
#include "views/help_window.h"

namespace trovana {

void DeviceLogCommands::OnDeviceLog() {
    if (CheckAccess(kAccessAdmin) == 0) return;
    if (!session_.DeviceLogOn()) {
        const auto start = ui_.RunVokLog();
        if (!start) return;
        session_.StartDeviceLog(start->newFile, start->visualise);
    } else {
        session_.StopDeviceLog();
    }
}

void DeviceLogCommands::ShowLogParamHelp() {
    if (help_) help_->ShowHelp(language_->HelpFile(), kHelpContextLogParams);
}

void DeviceLogCommands::OnLogParams() {
    if (CheckAccess(kAccessAdmin) == 0) return;
    LogParamValues project;
    {
        auto m = doc_.LockModel();
        project = m.glob().logParameters;
    }
    CVokLogParamDlg dialog(
        project, [this] { ShowLogParamHelp(); }, &frame_);
    if (!ui_.RunLogParamDialog(dialog)) return;
    const LogParamRows::Result& result = dialog.Result();
    {
        auto m = doc_.LockModel();
        m.glob().logParameters = result.values;
    }
    if (!result.changed) return;
    doc_.SetModified();
    if (session_.Status() != ConnectionStatus::Online) return;
    if (ui_.Ask(ModuleText("GetLogParamText", 2), QStringLiteral("VokLog"), MsgIcon::Question,
                MsgButtons::YesNo) == MsgAnswer::Yes)
        session_.SendLogParameters();
}

void DeviceLogCommands::OnLogParamExchange(bool download) {
    if (CheckAccess(kAccessAdmin) == 0) return;
    if (ui_.Ask(ModuleText("GetLogParamText", download ? 2 : 3), QStringLiteral("VokLog"),
                MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    if (download)
        session_.SendLogParameters();
    else
        session_.ReadLogParameters();
}

}  // namespace trovana
