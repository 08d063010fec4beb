#pragma once
// The application object: the settings store, the document, the operator session (with the
// program-wide values and the communication thread) and the main window, created in the order
// of the start-up.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/app_settings.h"
#include "comm/comm_handle.h"
#include "comm/operator_session.h"
#include "model/console.h"
#include "model/document.h"

namespace trovana {

class CMainFrame;
struct FrameControllers;
class FrameUi;
class ProjectFiles;
class QtFrameUi;

// Makes the handle on the communication thread over the program-wide values, the console and
// the settings (the serial port map and the UDP bind address are read at every start).
using CommFactory = std::function<std::unique_ptr<CommHandle>(
    SharedState& shared, ConsoleChannel& console, const AppSettings& settings)>;

struct AppOptions {
    // Where Dll/ and Help/ lie; the executable's folder when empty.
    std::filesystem::path programDir;
    // Answers the main window's questions; the Qt dialogs when null.
    FrameUi* ui = nullptr;
    // The communication thread: made by makeComm, or one owned elsewhere (tests).
    CommFactory makeComm;
    CommHandle* comm = nullptr;
    ProjectFiles* files = nullptr;
    // A main project file to open once the window is up.
    std::filesystem::path openAtStart;
    // false: the window is shown at its normal size (tests).
    bool maximised = true;
};

class CTrovana3App {
  public:
    explicit CTrovana3App(AppOptions options);
    ~CTrovana3App();
    CTrovana3App(const CTrovana3App&) = delete;
    CTrovana3App& operator=(const CTrovana3App&) = delete;

    // False when the program may not run (no language module); it then ends with exit code 0.
    bool InitInstance();

    CMainFrame* MainFrame() const { return frame_.get(); }
    FrameControllers* Controllers() const { return controllers_.get(); }
    CTrovana3Doc& Doc() { return doc_; }
    const SharedState& Shared() const { return session_->Shared(); }
    // The shared values as the thread sees them; tests set up states with it.
    SharedState& ThreadShared() { return session_->ThreadShared(); }
    OperatorSession& Session() { return *session_; }
    AppSettings& Settings() { return *settings_; }
    ConsoleChannel& Channel() { return channel_; }
    // Destroys the main window (its splitter stores the pane sizes).
    void DestroyMainFrame();

  private:
    AppOptions options_;
    std::unique_ptr<AppSettings> settings_;
    CTrovana3Doc doc_;
    ConsoleChannel channel_;
    std::unique_ptr<QtFrameUi> qtUi_;
    // Outlives the main window, which stops the thread when it goes.
    std::unique_ptr<OperatorSession> session_;
    std::unique_ptr<CMainFrame> frame_;
    // The feature commands; they go before the main window.
    std::unique_ptr<FrameControllers> controllers_;
};

// The first command-line argument that is not an option: a main project file to open.
std::filesystem::path ProjectFromArguments(const std::vector<std::string>& args);

}  // namespace trovana
