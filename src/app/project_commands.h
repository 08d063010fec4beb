#pragma once
// The project commands: open, new, save, save as, close, the recent list and the settings, and
// the start and end of the communication thread around them.

#include <QPointer>
#include <cstdint>
#include <filesystem>
#include <utility>

#include "guikit/model_events.h"

namespace trovana {

class AppSettings;
class CMainFrame;
class CTrovana3Doc;
class ConsoleChannel;
class FrameUi;
class OperatorSession;
class ProjectFiles;
struct FrameParts;
struct SharedState;

class ProjectCommands {
  public:
    ProjectCommands(CMainFrame& frame, const FrameParts& parts);

    void OnOpenProject();
    void OnNewProject();
    void OnProjectSettings();
    void OnTcpIpSettings();
    void OnSaveProject();
    void OnSaveAs();
    void OnRecent(int k);

    bool QueryCloseProject();
    // Opens a main project file with the steps that follow a successful opening.
    bool OpenProjectFile(const std::filesystem::path& mainFile);
    // Where file dialogs start: the folder of the open project's main file, else that of the
    // last project, else the folder the program was started in.
    std::filesystem::path WorkingFolder();

  private:
    // The communication type and whether any table is released for restricted access.
    std::pair<uint8_t, bool> ProjectCommAndReleases();
    void AfterProjectOpened();
    bool AskCloseOpenProject();

    CMainFrame& frame_;
    CTrovana3Doc& doc_;
    OperatorSession& session_;
    const SharedState& shared_;
    AppSettings& settings_;
    FrameUi& ui_;
    ConsoleChannel& channel_;
    ProjectFiles* files_;
    QPointer<ModelEvents> events_;
    bool autoDisconnect_ = false;
};

}  // namespace trovana
