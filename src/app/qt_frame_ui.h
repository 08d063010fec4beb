#pragma once
// The desktop program's answers to the main window's questions: Qt message boxes and dialogs.

#include <QPointer>
#include <QWidget>
#include <functional>

#include "app/frame_ui.h"

namespace trovana {

class CViewConsole;

class QtFrameUi final : public FrameUi {
  public:
    void SetParent(QWidget* parent) { parent_ = parent; }
    void SetConsole(CViewConsole* console) { console_ = console; }
    // The device node a logical serial port name stands for.
    void SetPortResolver(std::function<QString(const QString&)> resolve) {
        resolve_ = std::move(resolve);
    }
    // Where a file dialog starts whose caller named no folder.
    void SetFolderSource(std::function<std::filesystem::path()> folder) {
        folder_ = std::move(folder);
    }
    // Opens the program's help at a context over a dialog that is open.
    void SetHelpSource(std::function<void(QWidget* over, int context)> help) {
        help_ = std::move(help);
    }

    MsgAnswer Ask(const QString& text, const QString& caption, MsgIcon icon,
                  MsgButtons buttons) override;
    std::optional<std::filesystem::path> ChooseOpenFile(const FileChoice& choice) override;
    std::optional<std::filesystem::path> ChooseSaveFile(const FileChoice& choice) override;
    bool RunProjectSettings(CTrovana3Doc& doc, bool newProject) override;
    void CloseTableEditors() override {}

    std::optional<std::string> AskPassword(const QString& prompt) override;
    bool RunPasswordOptions(PasswordOptions& options) override;
    std::optional<int> RunVokAnwahl(int preset, int lowest, int highest) override;
    std::optional<QString> RunComPortSelect(const QString& portName) override;
    std::optional<ExportChoice> RunSelectVokScl(bool offerFilePerDevice, int lowest,
                                                int highest) override {
        return RunSelectVokSclOn(parent_, offerFilePerDevice, lowest, highest);
    }
    void ShowBlocked() override;
    void ShowAbout() override;
    bool PrintConsole() override;
    std::optional<LogStart> RunVokLog() override { return RunVokLogOn(parent_); }

  private:
    QPointer<QWidget> parent_;
    QPointer<CViewConsole> console_;
    std::function<QString(const QString&)> resolve_;
    std::function<std::filesystem::path()> folder_;
    std::function<void(QWidget*, int)> help_;  // project settings: help
};

}  // namespace trovana
