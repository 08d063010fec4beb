#pragma once
// The scripted person of the widget tests, who also works the simulation window's insert
// dialog, the log start dialog and the log parameter dialog: each script gets the open dialog
// and returns OK (true) or Cancel; with no script left the dialog is cancelled.

#include <deque>
#include <functional>

#include "gui_test_support.h"

namespace trovana::testing {

class ScriptedDialogsUi final : public FrameUi {
  public:
    ScriptedUi base;  // the answers to everything else
    std::deque<std::function<bool(QDialog&)>> simulationDialogs;
    std::deque<std::optional<LogStart>> logStarts;
    std::deque<std::function<bool(QDialog&)>> logParamDialogs;
    int simulationDialogRuns = 0;
    int logStartRuns = 0;
    int logParamRuns = 0;

    bool RunSimulationDialog(QDialog& dialog) override {
        ++simulationDialogRuns;
        return Run(simulationDialogs, dialog);
    }
    std::optional<LogStart> RunVokLog() override {
        ++logStartRuns;
        if (logStarts.empty()) return std::nullopt;
        auto answer = logStarts.front();
        logStarts.pop_front();
        return answer;
    }
    bool RunLogParamDialog(QDialog& dialog) override {
        ++logParamRuns;
        return Run(logParamDialogs, dialog);
    }

    MsgAnswer Ask(const QString& text, const QString& caption, MsgIcon icon,
                  MsgButtons buttons) override {
        return base.Ask(text, caption, icon, buttons);
    }
    std::optional<std::filesystem::path> ChooseOpenFile(const FileChoice& c) override {
        return base.ChooseOpenFile(c);
    }
    std::optional<std::filesystem::path> ChooseSaveFile(const FileChoice& c) override {
        return base.ChooseSaveFile(c);
    }
    bool RunProjectSettings(CTrovana3Doc& doc, bool newProject) override {
        return base.RunProjectSettings(doc, newProject);
    }
    void CloseTableEditors() override {}
    std::optional<std::string> AskPassword(const QString& prompt) override {
        return base.AskPassword(prompt);
    }
    bool RunPasswordOptions(PasswordOptions& options) override {
        return base.RunPasswordOptions(options);
    }
    std::optional<int> RunVokAnwahl(int preset, int lowest, int highest) override {
        return base.RunVokAnwahl(preset, lowest, highest);
    }
    std::optional<QString> RunComPortSelect(const QString& portName) override {
        return base.RunComPortSelect(portName);
    }
    void ShowBlocked() override { base.ShowBlocked(); }
    void ShowAbout() override {}
    bool PrintConsole() override { return false; }

  private:
    static bool Run(std::deque<std::function<bool(QDialog&)>>& scripts, QDialog& dialog) {
        if (scripts.empty()) return false;
        auto script = std::move(scripts.front());
        scripts.pop_front();
        return script(dialog);
    }
};

}  // namespace trovana::testing
