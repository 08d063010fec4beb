// The project commands: open, new, save, save as, close, the recent list and the settings,
// and the start and end of the communication thread around them.
#include <QFileInfo>

#include "app/project_commands.h"

#include "app/access_control.h"
#include "app/app_settings.h"
#include "app/command_ids.h"
#include "app/frame_ui.h"
#include "app/main_frame.h"
#include "app/password_hash.h"
#include "app/project_files.h"
#include "dialogs/tcp_ip_config_dlg.h"
#include "guikit/model_events.h"
#include "guikit/qt_text.h"
#include "storage/project.h"
#include "text/text_source.h"
#include "views/console_view.h"
#include "views/progress_bar.h"
#include "views/splitter_wnd.h"

namespace trovana {

namespace fs = std::filesystem;

namespace {
QString PathText(const fs::path& p) {
    return QFile::decodeName(QByteArray::fromStdString(p.native()));
}

struct ProjectPlace {
    std::string name;
    fs::path dir;
};

ProjectPlace CurrentProjectPlace(CTrovana3Doc& doc) {
    auto m = doc.LockModel();
    return {m.location().projectName, m.location().projectDir};
}

// After the settings gave the project a new name: the project copied to a main file the user
// chooses. true when it was.
bool MoveToRenamedProject(CTrovana3Doc& doc, ProjectFiles* files, const ProjectPlace& before) {
    const bool renamed = files && files->Rename(doc);
    if (!renamed) {
        auto m = doc.LockModel();
        // Nothing was copied (no file chosen, or it failed before the folder changed): the
        // project keeps the name its folder has, so that it opens again.
        if (m.location().projectDir == before.dir) m.location().projectName = before.name;
    }
    doc.SetTitle(ProjectTitle(doc));
    return renamed;
}

// A save that did not write every file says so in a box, besides its red lines on the console.
bool SaveAndTell(ProjectFiles* files, CTrovana3Doc& doc, FrameUi& ui) {
    if (files == nullptr) return false;
    if (files->Save(doc)) return true;
    if (doc.projectLock.ReadOnly()) {
        ui.Ask(QStringLiteral("Das Projekt ist schreibgeschützt geöffnet: es wird von ") +
                   FromCp1252(doc.projectLock.readOnlyHolder) +
                   QStringLiteral(" bearbeitet. Es wurde nicht gespeichert.\n"
                                  "\"Projekt speichern unter\" speichert es als Kopie."),
               QString(), MsgIcon::Stop, MsgButtons::Ok);
        return false;
    }
    ui.Ask(QStringLiteral("Das Projekt wurde nicht vollständig gespeichert.\n"
                          "Die rot gemeldeten Dateien blieben, wie sie waren; das Projekt bleibt "
                          "als geändert markiert."),
           QString(), MsgIcon::Stop, MsgButtons::Ok);
    return false;
}
}  // namespace

bool ProjectCommands::AskCloseOpenProject() {
    if (!doc_.TablesCreated()) return true;
    std::string name;
    {
        auto m = doc_.LockModel();
        name = m.location().projectName;
    }
    const QString question = FromCp1252(FormatText(Texts().Text("GetTextGeneral", 5), {name}));
    if (ui_.Ask(question, QString(), MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes)
        return false;
    return QueryCloseProject();
}

bool ProjectCommands::QueryCloseProject() {
    // Unapplied edits of the layout view are applied, discarded or keep the project open.
    if (!frame_.QueryLayoutEdits()) return false;
    if (doc_.IsModified()) {
        switch (ui_.Ask(ModuleText("GetTextGeneral", 0), QString(), MsgIcon::Question,
                        MsgButtons::YesNoCancel)) {
            case MsgAnswer::Yes:
                // A project that could not be written stays open rather than being lost.
                if (!SaveAndTell(files_, doc_, ui_)) return false;
                break;
            case MsgAnswer::Cancel:
            case MsgAnswer::Ok:
                return false;
            case MsgAnswer::No:
                break;
        }
    }
    frame_.ShowUpperView(frame_.StartView());
    events_->ConsoleCleared();
    // The thread reads the tables that closing releases: it ends first, for both transports.
    session_.BeforeProjectChange();
    if (files_)
        files_->Close(doc_);
    else
        doc_.ReleaseProjectModel();
    events_->ProjectClosed();
    return true;
}

bool ProjectCommands::OpenProjectFile(const fs::path& mainFile) {
    if (!files_) return false;
    session_.BeforeProjectChange();
    CProgressBar* progress = frame_.ProgressDisplay();
    const bool opened = files_->Open(doc_, mainFile, progress);
    if (progress && progress->Active()) progress->Destroy();
    if (opened) AfterProjectOpened();
    frame_.RefreshUi();
    return opened;
}

void ProjectCommands::AfterProjectOpened() {
    // The title "Vok Parameter - ..." is the file layer's part of the opening.
    session_.AfterProjectOpened();
    frame_.ShowDeviceIndicator();
    frame_.ShowReleaseImages();
    channel_.AppendConsoleText(kConsoleMarker, kColourCurrent, false);
    events_->ProjectOpened();
    if (LayoutViewPort* layout = frame_.LayoutPort(); shared_.selectedDevice != 0 && layout) {
        frame_.ShowUpperView(frame_.LayoutViewIndex());
        layout->Rebuild(shared_.selectedDevice);
    }
}

fs::path ProjectCommands::WorkingFolder() {
    if (doc_.TablesCreated()) {
        auto m = doc_.LockModel();
        if (m.location().HasLocation()) return m.location().ParentDir();
    }
    for (const RecentProject& r : doc_.settings.recent) {
        if (!r.dir.empty()) return fs::path(r.dir).parent_path();
    }
    std::error_code error;
    fs::path here = fs::current_path(error);
    return error ? fs::path() : here;
}

void ProjectCommands::OnOpenProject() {
    FileChoice choice;
    choice.title = "Open VOK Project file";
    choice.initialDir = WorkingFolder();
    choice.initialName = "VokCfg";
    choice.filters = {{"VOK conf. file", "*.inf"}, {"All Files", "*.*"}};
    choice.defaultSuffix = "inf";
    const auto path = ui_.ChooseOpenFile(choice);
    if (!path) return;
    if (doc_.TablesCreated() && !QueryCloseProject()) return;
    OpenProjectFile(*path);
}

void ProjectCommands::OnNewProject() {
    if (!AskCloseOpenProject()) return;
    session_.BeforeProjectChange();
    if (files_ && files_->New(doc_)) AfterProjectOpened();
}

void ProjectCommands::OnProjectSettings() {
    if (frame_.CheckAccess(kAccessAdmin) == 0) return;
    if (frame_.Blocked()) return;
    const auto before = ProjectCommAndReleases();
    const ProjectPlace placeBefore = CurrentProjectPlace(doc_);
    // The settings, the IKB address list and its port are part of the project: a change in
    // them, also one the dialog's Cancel leaves (the address list takes its own OK), is a change
    // to be saved.
    const uint32_t settingsBefore = ProjectSettingsState(doc_);
    const bool accepted = ui_.RunProjectSettings(doc_, false);
    if (ProjectSettingsState(doc_) != settingsBefore) doc_.SetModified();
    if (!accepted) return;
    // The selected device's parameter table takes the vehicle limits, on disk too.
    if (const unsigned d = session_.SelectedDevice(); d != 0) (void)WriteVehicleLimits(doc_, d);
    const auto after = ProjectCommAndReleases();
    // The old transport's thread ends before the new one starts.
    if (after.first != before.first) session_.RestartConnection();
    if (after.second && !PasswordSet(doc_.settings.adminPassword))
        (void)frame_.Access().RunPasswordSettings(frame_.CommandName(kCmdProjectSettings));
    // The dialog takes a changed name only when the user asked for a project under it.
    if (CurrentProjectPlace(doc_).name != placeBefore.name)
        (void)MoveToRenamedProject(doc_, files_, placeBefore);
    events_->TablesChanged(static_cast<int>(session_.SelectedDevice()));
    frame_.RefreshUi();
}

void ProjectCommands::OnTcpIpSettings() {
    const bool editable = frame_.CheckAccess(kAccessAdmin) != 0;
    CTcpIpConfigDlg dialog(autoDisconnect_, editable, &frame_);
    if (dialog.exec() != QDialog::Accepted) return;
    // The running connection ends before the new one starts: one thread at a time.
    session_.StopConnection();
    autoDisconnect_ = dialog.AutoDisconnect();
    session_.SetAutoDisconnect(autoDisconnect_);
    settings_.PutSetting(QStringLiteral("Autodisconnect"),
                         autoDisconnect_ ? QStringLiteral("1") : QStringLiteral("-1"));
    (void)session_.StartConnection();
    frame_.RefreshUi();
}

std::pair<uint8_t, bool> ProjectCommands::ProjectCommAndReleases() {
    auto m = doc_.LockModel();
    bool released = false;
    for (uint32_t flag : m.glob().releaseFlags)
        released = released || flag != 0;
    return {m.glob().commType, released};
}

void ProjectCommands::OnSaveProject() {
    if (frame_.CheckAccess(kAccessAdmin) == 0) return;
    if (frame_.Blocked()) return;
    (void)SaveAndTell(files_, doc_, ui_);
}

void ProjectCommands::OnSaveAs() {
    FileChoice choice;
    choice.title = "Projekt speichern unter";
    choice.initialDir = WorkingFolder();
    {
        auto m = doc_.LockModel();
        choice.initialName = m.location().projectName + ".inf";
    }
    choice.filters = {{"VOK conf. file", "*.inf"}};
    choice.defaultSuffix = "inf";
    const auto path = ui_.ChooseSaveFile(choice);
    if (!path) return;
    const QFileInfo chosen(PathText(*path));
    const auto name = ToCp1252(chosen.completeBaseName());
    // A folder that does not exist ends the command without a message; the file layer makes
    // the project folder in it.
    if (!name || !QFileInfo(chosen.absolutePath()).isDir()) return;
    if (files_) files_->SaveAs(doc_, fs::path(ToPathBytes(chosen.absolutePath())), *name);
}

void ProjectCommands::OnRecent(int k) {
    if (!AskCloseOpenProject()) return;
    const std::string dir = doc_.settings.recent[static_cast<size_t>(k - 1)].dir;
    const fs::path mainFile(dir);
    if (!OpenProjectFile(mainFile)) OnOpenProject();
}

}  // namespace trovana
