#include "gui_test_support.h"

#include "app/app_settings.h"
#include "app/trovana_app.h"

#include <QSettings>
#include <cstdlib>

#include "model/document.h"
#include "model/ikb_addr_list.h"
#include "storage/project.h"
#include "text/text_source.h"

namespace trovana::testing {

// The environment variable, read on each call, wins over the default compiled in through the
// macro.
std::filesystem::path GuiBuildDir() {
    if (const char* env = std::getenv("TROVANA_BUILD_DIR")) return env;
    return TROVANA_BUILD_DIR_DEFAULT;
}

bool LoadGerman() {
    return Texts().Load(std::filesystem::absolute(GuiBuildDir() / "Dll" / "German.dll"));
}

void ClearSettings() {
    QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quarnel software"),
                QStringLiteral("Trovana3"));
    s.clear();
    // Writes the emptied store out now, so that a QSettings object opened afterwards starts from
    // it.
    s.sync();
}

QStringList ScriptedUi::AskedTexts() const {
    QStringList out;
    for (const auto& a : asked)
        out << a.text;
    return out;
}

MsgAnswer ScriptedUi::Ask(const QString& text, const QString& caption, MsgIcon icon,
                          MsgButtons buttons) {
    asked.push_back({text, caption, icon, buttons});
    if (!answers.empty()) {
        const MsgAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    return CautiousAnswer(buttons);
}

std::optional<std::filesystem::path> ScriptedUi::ChooseOpenFile(const FileChoice& choice) {
    ++fileDialogs;
    fileChoices.push_back(choice);
    // An empty queue and a queued nullopt both mean cancelled, but only the latter is used up,
    // which lets a test cancel once and choose a file next time.
    if (files.empty()) return std::nullopt;
    auto f = files.front();
    files.pop_front();
    return f;
}

// Shares the queue, counter and recorded choices with the open dialog, so answers must be queued
// in the order both kinds appear.
std::optional<std::filesystem::path> ScriptedUi::ChooseSaveFile(const FileChoice& c) {
    return ChooseOpenFile(c);
}

std::optional<std::string> ScriptedUi::AskPassword(const QString& prompt) {
    ++passwordPrompts;
    passwordPromptTexts << prompt;
    if (passwords.empty()) return std::nullopt;
    auto p = passwords.front();
    passwords.pop_front();
    return p;
}

bool ScriptedUi::RunPasswordOptions(PasswordOptions& options) {
    passwordPresets.push_back(options);
    // A cancel leaves options untouched; a queued null entry is still removed, so the next call
    // sees the entry after it.
    if (passwordOptions.empty() || !passwordOptions.front()) {
        if (!passwordOptions.empty()) passwordOptions.pop_front();
        return false;
    }
    options = *passwordOptions.front();
    passwordOptions.pop_front();
    return true;
}

std::optional<int> ScriptedUi::RunVokAnwahl(int preset, int lowest, int highest) {
    deviceDialogs.push_back({preset, lowest, highest});
    if (devices.empty()) return std::nullopt;
    auto d = devices.front();
    devices.pop_front();
    return d;
}

std::optional<QString> ScriptedUi::RunComPortSelect(const QString&) {
    if (ports.empty()) return std::nullopt;
    const QString p = ports.front();
    ports.pop_front();
    // Only a null string cancels; an empty but non-null one is returned as a port name.
    if (p.isNull()) return std::nullopt;
    return p;
}

bool ScriptedUi::RunTableEditor(QDialog& editor) {
    ++editorRuns;
    if (editors.empty()) {
        editor.reject();
        return false;
    }
    // The script is taken off the queue before it runs, so a script that opens another editor gets
    // the next entry and not itself.
    const auto script = std::move(editors.front());
    editors.pop_front();
    return script(editor);
}

bool FakeFiles::Open(CTrovana3Doc& doc, const std::filesystem::path& mainFile, Progress*) {
    opened.push_back(mainFile);
    if (!openResult) return false;
    {
        auto m = doc.LockModel();
        if (!doc.CreateAllTables(m)) return false;
        m.location().projectName = "Demo";
        m.location().projectDir = mainFile.parent_path() / "Demo.vok";
        m.location().selectedDevice = selectedDevice;
        m.glob().minDevice = 1;
        m.glob().maxDevice = 3;
        m.glob().maxVehicleNumber = 100;
        m.glob().commType = commType;
    }
    doc.udpPort = udpPort;
    if (addressBase != 0) {
        for (uint8_t d = 1; d <= 3; ++d)
            doc.ikbAddresses.Append(d,
                                    IpFromOctets(127, 0, 0, static_cast<uint8_t>(addressBase + d)));
    }
    doc.ClearModified();
    doc.SetTitle(ProjectTitle(doc));
    return true;
}

bool FakeFiles::Save(CTrovana3Doc& doc) {
    ++saves;
    if (saveResult) doc.ClearModified();
    return saveResult;
}

void FakeFiles::Close(CTrovana3Doc& doc) {
    ++closes;
    doc.ReleaseProjectModel();
}

bool FakeComm::Start(CTrovana3Doc&, UiPort&, const ConnectionRequest& request) {
    const std::string start = request.udp ? "StartUdp" : "StartSerial";
    if (!request.udp) serialPort = request.serialPort;
    // A second start without a stop in between is recorded as "StartUdp while running", so a test
    // can tell it from a proper restart.
    calls.push_back(running ? start + " while running" : start);
    running = true;
    return true;
}

void FakeComm::Stop() {
    // Stopping an idle thread leaves no entry, so calls lists only stops that ended a run.
    if (running) calls.push_back("Stop");
    running = false;
}

void FakeComm::Post(ThreadMessage m) {
    calls.push_back("Post " + std::to_string(static_cast<int>(m.id)) + " " +
                    std::to_string(m.first) + " " + std::to_string(m.second));
}

void SetConnection(OperatorSession& session, ConnectionStatus status) {
    session.ThreadShared().connection = status;
    session.OnThreadMessage(UiMessage{Msg::StatusChanged, static_cast<int64_t>(status), 0, {}});
}

std::unique_ptr<CTrovana3App> StartScriptedApp(FrameUi& ui, ProjectFiles& files, CommHandle* comm) {
    ClearSettings();
    AppSettings().PutSetting("Language", "0");
    AppOptions options;
    options.programDir = GuiBuildDir();
    options.ui = &ui;
    options.files = &files;
    options.comm = comm;
    options.maximised = false;
    auto app = std::make_unique<CTrovana3App>(options);
    if (!app->InitInstance()) qFatal("no start");
    return app;
}

}  // namespace trovana::testing
