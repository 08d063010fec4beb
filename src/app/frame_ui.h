#pragma once
// Everything the main window asks a person: message boxes and the dialogs it opens. The desktop
// program answers with Qt dialogs (QtFrameUi); the widget tests answer from a script.

#include <QDialog>
#include <QString>
#include <optional>
#include <string>

#include "dialogs/password_options.h"
#include "dialogs/select_vok_scl_dlg.h"
#include "dialogs/vok_log_dlg.h"
#include "guikit/message_asker.h"
#include "model/user_interface.h"

namespace trovana {

class FrameUi : public UserInterface, public MessageAsker {
  public:
    // Core texts (Windows-1252) go through Ask.
    MsgAnswer MessageBox(const std::string& text, const std::string& caption, MsgIcon icon,
                         MsgButtons buttons) final;

    // The password dialog with its prompt (which password, for which command); the typed text
    // (UTF-8), nullopt on Cancel.
    virtual std::optional<std::string> AskPassword(const QString& prompt) = 0;
    // The password settings dialog; true after OK with the results in `options`.
    virtual bool RunPasswordOptions(PasswordOptions& options) = 0;
    // The device selection; the device value after OK.
    virtual std::optional<int> RunVokAnwahl(int preset, int lowest, int highest) = 0;
    // The serial port selection; after OK the new port name: "COM%d" with the chosen entry
    // (COM0 when none is chosen), or the path of a serial device of this machine.
    virtual std::optional<QString> RunComPortSelect(const QString& portName) = 0;
    // The blocked message (a layout view holds changes that must be applied first).
    virtual void ShowBlocked() = 0;
    virtual void ShowAbout() = 0;
    // A printer dialog and the printing of the console; false when cancelled.
    virtual bool PrintConsole() = 0;
    // The devices of an export; after OK the selection and the state of the file-per-device
    // box. Without a parent of its own the dialog is shown unparented.
    struct ExportChoice {
        ExportSelection devices;
        bool filePerDevice = false;
    };
    virtual std::optional<ExportChoice> RunSelectVokScl(bool offerFilePerDevice, int lowest,
                                                        int highest) {
        return RunSelectVokSclOn(nullptr, offerFilePerDevice, lowest, highest);
    }
    static std::optional<ExportChoice> RunSelectVokSclOn(QWidget* parent, bool offerFilePerDevice,
                                                         int lowest, int highest) {
        CSelectVokSclDlg dialog(offerFilePerDevice, lowest, highest, parent);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return ExportChoice{dialog.Devices(), dialog.FilePerDevice()};
    }
    // The parameter table editor, run modally; true after OK.
    virtual bool RunTableEditor(QDialog& editor) { return editor.exec() == QDialog::Accepted; }
    // The synchronisation dialog, run modally; it acts through its own buttons.
    virtual void RunSyncDialog(QDialog& dialog) { (void)dialog.exec(); }

    // The device log start dialog; after OK whether "VokLog.log" starts anew and whether the
    // records are shown on the console.
    struct LogStart {
        bool newFile = true;
        bool visualise = true;
    };
    virtual std::optional<LogStart> RunVokLog() { return RunVokLogOn(nullptr); }
    static std::optional<LogStart> RunVokLogOn(QWidget* parent) {
        CVokLogDlg dialog(parent);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return LogStart{dialog.NewFile(), dialog.Visualise()};
    }
    // The log parameter dialog, run modally; true after OK.
    virtual bool RunLogParamDialog(QDialog& dialog) { return dialog.exec() == QDialog::Accepted; }
    // The insert dialog of the simulation window, run modally; true after OK.
    virtual bool RunSimulationDialog(QDialog& dialog) { return dialog.exec() == QDialog::Accepted; }

    // A number dialog, an online view or the vehicle number dialog, run modally; true after OK.
    virtual bool RunOnlineDialog(QDialog& dialog) { return dialog.exec() == QDialog::Accepted; }
};

}  // namespace trovana
