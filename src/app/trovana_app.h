#pragma once
// The application object: the settings store, the document, the program-wide values and the
// main window, created in the order of the start-up.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/app_settings.h"
#include "comm/shared_state.h"
#include "model/console.h"
#include "model/document.h"

namespace trovana {

class CMainFrame;
class CommControl;
class FrameUi;
class ProjectFiles;
class QtFrameUi;

// Makes the communication thread's control over the program-wide values and the console.
using CommFactory =
    std::function<std::unique_ptr<CommControl>(SharedState& shared, ConsoleChannel& console)>;

struct AppOptions {
    // Where Dll/ and Help/ lie; the executable's folder when empty.
    std::filesystem::path programDir;
    // Answers the main window's questions; the Qt dialogs when null.
    FrameUi* ui = nullptr;
    // The communication thread: made by makeComm, or one owned elsewhere (tests).
    CommFactory makeComm;
    CommControl* comm = nullptr;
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
    CTrovana3Doc& Doc() { return doc_; }
    SharedState& Shared() { return shared_; }
    AppSettings& Settings() { return *settings_; }
    ConsoleChannel& Channel() { return channel_; }
    // Destroys the main window (its splitter stores the pane sizes).
    void DestroyMainFrame();

  private:
    AppOptions options_;
    std::unique_ptr<AppSettings> settings_;
    CTrovana3Doc doc_;
    SharedState shared_;
    ConsoleChannel channel_;
    std::unique_ptr<QtFrameUi> qtUi_;
    // Outlives the main window, which stops the thread when it goes.
    std::unique_ptr<CommControl> ownedComm_;
    std::unique_ptr<CMainFrame> frame_;
};

// The first command-line argument that is not an option: a main project file to open.
std::filesystem::path ProjectFromArguments(const std::vector<std::string>& args);

}  // namespace trovana
