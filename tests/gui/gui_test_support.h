#pragma once
// Scripted stand-ins for the people, files and thread the main window talks to.

#include <QString>
#include <QStringList>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/frame_ui.h"
#include "app/project_files.h"
#include "comm/comm_handle.h"
#include "comm/operator_session.h"

namespace trovana {
class CTrovana3App;
}

namespace trovana::testing {

std::filesystem::path GuiBuildDir();
// Loads the built German module as the current text module.
bool LoadGerman();
// Empties this test's settings store.
void ClearSettings();

// Answers from queues; when a queue is empty: message boxes Cancel (No for Yes/No, Ok for Ok),
// dialogs cancelled.
class ScriptedUi final : public FrameUi {
  public:
    struct Asked {
        QString text;
        QString caption;
        MsgIcon icon;
        MsgButtons buttons;
    };
    std::deque<MsgAnswer> answers;
    std::deque<std::optional<std::string>> passwords;
    std::deque<std::optional<int>> devices;
    std::deque<QString> ports;  // a null text cancels
    std::deque<std::optional<PasswordOptions>> passwordOptions;
    std::deque<std::optional<std::filesystem::path>> files;
    std::vector<Asked> asked;
    int passwordPrompts = 0;
    QStringList passwordPromptTexts;
    std::vector<FileChoice> fileChoices;
    int fileDialogs = 0;
    int blocked = 0;
    std::vector<PasswordOptions> passwordPresets;
    std::vector<std::vector<int>> deviceDialogs;  // preset, lowest, highest

    QStringList AskedTexts() const;

    MsgAnswer Ask(const QString& text, const QString& caption, MsgIcon icon,
                  MsgButtons buttons) override;
    std::optional<std::filesystem::path> ChooseOpenFile(const FileChoice&) override;
    std::optional<std::filesystem::path> ChooseSaveFile(const FileChoice&) override;
    int settingsRuns = 0;
    // --- project settings ---
    // Works the project settings in place of a person (for instance on the real dialog); true
    // for OK. None: the dialog is cancelled.
    std::function<bool(CTrovana3Doc&, bool newProject)> settings;
    // --- end project settings ---
    bool RunProjectSettings(CTrovana3Doc& doc, bool newProject) override {
        ++settingsRuns;
        return settings ? settings(doc, newProject) : false;
    }
    void CloseTableEditors() override {}
    std::optional<std::string> AskPassword(const QString& prompt) override;
    bool RunPasswordOptions(PasswordOptions& options) override;
    std::optional<int> RunVokAnwahl(int preset, int lowest, int highest) override;
    std::optional<QString> RunComPortSelect(const QString& portName) override;
    void ShowBlocked() override { ++blocked; }
    void ShowAbout() override {}
    bool PrintConsole() override { return false; }
    // Each script works the open parameter table editor and returns OK (true) or Cancel; with
    // none left the editor is cancelled.
    std::deque<std::function<bool(QDialog&)>> editors;
    int editorRuns = 0;
    bool RunTableEditor(QDialog& editor) override;
};

// Project files in memory: Open makes a project of devices 1..3, Save records the call.
class FakeFiles final : public ProjectFiles {
  public:
    bool openResult = true;
    bool saveResult = true;
    int saves = 0;
    int closes = 0;
    std::vector<std::filesystem::path> opened;
    uint8_t commType = 0;
    uint8_t selectedDevice = 0;
    // With an address base: device n's IKB module at 127.0.0.(base + n), at this UDP port.
    uint8_t addressBase = 0;
    uint16_t udpPort = 10001;
    std::vector<int> segmentTextSaves;  // the devices whose description file was written

    bool Open(CTrovana3Doc& doc, const std::filesystem::path& mainFile, Progress*) override;
    bool New(CTrovana3Doc&) override { return false; }
    bool Save(CTrovana3Doc& doc) override;
    bool SaveAs(CTrovana3Doc&, const std::filesystem::path&, const std::string&) override {
        return false;
    }
    void Close(CTrovana3Doc& doc) override;
    bool SaveSegmentTexts(CTrovana3Doc&, int device) override {
        segmentTextSaves.push_back(device);
        return true;
    }
};

// Records what the main window asks of the thread.
class FakeComm final : public CommHandle {
  public:
    std::vector<std::string> calls;
    bool running = false;
    std::string serialPort;  // the port of the last serial start
    bool Start(CTrovana3Doc&, UiPort&, const ConnectionRequest& request) override;
    void Stop() override;
    bool Running() const override { return running; }
    void Post(ThreadMessage message) override;
};

// The connection status as the thread sets it and tells it: the shared value, then the
// thread's message through the session.
void SetConnection(OperatorSession& session, ConnectionStatus status);

// The program started with German, settings of its own, the scripted person, these project
// files and this thread handle, at its normal size; qFatal when it does not start.
std::unique_ptr<CTrovana3App> StartScriptedApp(FrameUi& ui, ProjectFiles& files, CommHandle* comm);

}  // namespace trovana::testing
