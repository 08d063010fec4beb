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
    if (!deviceLog_) {
        const auto start = ui_.RunVokLog();
        if (!start) return;
        session_.Post({Msg::LogOn, start->newFile ? 1 : 2, start->visualise ? 1 : 0, {}});
        ConsoleLine(QStringLiteral("Logging VokLog.log START"));
        deviceLog_ = true;
    } else {
        ConsoleLine(QStringLiteral("Logging VokLog.log STOP"));
        deviceLog_ = false;
        session_.Post({Msg::LogOff, 0, 0, {}});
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
    if (shared_.connection.load() != ConnectionStatus::Online) return;
    if (ui_.Ask(ModuleText("GetLogParamText", 2), QStringLiteral("VokLog"), MsgIcon::Question,
                MsgButtons::YesNo) == MsgAnswer::Yes)
        shared_.logParamWriteCountdown = 4;
}

void DeviceLogCommands::OnLogParamExchange(bool download) {
    if (CheckAccess(kAccessAdmin) == 0) return;
    if (ui_.Ask(ModuleText("GetLogParamText", download ? 2 : 3), QStringLiteral("VokLog"),
                MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    (download ? shared_.logParamWriteCountdown : shared_.logParamReadCountdown) = 4;
}

}  // namespace trovana
