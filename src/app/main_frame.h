#pragma once
// The main window: menus, toolbar and keys made from the command table, the status bar, the
// splitter with its views, and the Vok menu's own commands. The feature commands are the
// controllers' (command_targets.h).

#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "app/access_control.h"
#include "app/command_rules.h"
#include "app/command_table.h"
#include "app/language.h"
#include "app/project_commands.h"
#include "app/qt_ui_port.h"
#include "comm/operator_session.h"
#include "comm/shared_state.h"
#include "model/doc_sinks.h"
#include "model/document.h"

class QAction;
class QLabel;
class QMenu;
class QToolBar;

namespace trovana {

class AppSettings;
class CProgressBar;
class CSecView;
class CViewConsole;
class ModelEvents;
class FrameUi;
class HelpWindow;
class ProjectFiles;
class ST_SplitterWnd;
class CFzSimListDlg;
class DeviceLogCommands;
class ProjectCommands;
class SimulationCommands;
class StatusPane;
struct CommandTargets;

// What the main window works with; the application object owns all of it.
struct FrameParts {
    CTrovana3Doc* doc = nullptr;
    // The rules of the commands, the shared values and the communication thread (its handle
    // may be null: no communication thread is available).
    OperatorSession* session = nullptr;
    AppSettings* settings = nullptr;
    FrameUi* ui = nullptr;
    ConsoleChannel* console = nullptr;
    std::filesystem::path programDir;
    ProjectFiles* files = nullptr;  // null: no project files are available
};

// The layout table view's part in the main window's commands.
class LayoutViewPort {
  public:
    virtual ~LayoutViewPort() = default;
    virtual bool LayoutLock() const = 0;
    virtual bool HasUnappliedChanges() const = 0;
    // Applies the changes after its own question; false when the command must stop.
    virtual bool ApplyChanges() = 0;
    // Gives its rows to the description set of the selected device.
    virtual void GiveSegmentTexts() = 0;
    // Builds the layout edit model of the device and shows it.
    virtual void Rebuild(unsigned device) = 0;
    // The thread received the device's layout (newData), or rebuilds as it does under the upload
    // release: a view with unapplied edits may keep them.
    virtual void DeviceLayoutArrived(unsigned device, bool newData) {
        (void)newData;
        Rebuild(device);
    }
    // The user chose to give up the unapplied edits.
    virtual void DiscardChanges() {}
};

class CMainFrame final : public QMainWindow, public TitleSink {
    Q_OBJECT
  public:
    explicit CMainFrame(const FrameParts& parts);
    ~CMainFrame() override;

    // Start-up, in this order.
    void OnCreate();
    // False when no language module could be loaded: the program must end.
    bool OnCreateClient();
    // The controllers that run the feature commands; null before they exist and after they are
    // gone.
    void SetCommandTargets(const CommandTargets* targets) { targets_ = targets; }
    void OnNewDocument();

    void SetTitle(const std::string& title) override;

    // Runs a command when its rule allows it.
    void OnCommand(int command);
    CommandState CurrentState() const;
    // The idle-time refresh: command states and the status bar's panes.
    void RefreshUi();
    // Names the command that is running in the password prompt.
    int CheckAccess(int level);
    // The command's menu text without its key, accelerator marks and dots.
    QString CommandName(int command) const;
    // Unapplied edits of the layout view before the project closes: Yes applies them, No gives
    // them up, Cancel (or a cancelled apply) keeps the project open. True when it may close.
    bool QueryLayoutEdits();
    // True (after telling so) while the layout view holds the layout lock.
    bool Blocked();
    // The thread's window messages: the session takes them first, then the bridge.
    void OnThreadMessage(const UiMessage& message);

    // What the controllers show through the frame.
    void ShowUpperView(int index);
    void ShowDeviceIndicator();
    // The release buttons show the release values, whatever command or message changed them.
    void ShowReleaseImages();
    LayoutViewPort* LayoutPort() const { return layoutPort_; }
    // The simulation window lives here while it exists: the thread's messages reach it.
    QPointer<CFzSimListDlg>& SimulationSlot() { return simulation_; }

    // The Vok menu's commands, the help and the panes.
    void OnSelectDevice();
    void OnDownloadRelease();
    void OnUploadRelease();
    void OnAutosyncRelease();
    void OnSerialPort();
    void OnConnection();
    void OnSync();
    void OnStatusView();
    void OnLayoutView();
    void OnHelp();
    void OnPlantView();
    void OnAbout();
    void OnPrint();
    void OnClearConsole();
    void OnAdminPassword();
    void OnNextPane(bool forward);

    // The views plug in here.
    void SetStatusView(QWidget* view);
    void SetLayoutView(QWidget* view, LayoutViewPort* port);
    void SetSimulationWindowOpen(std::function<bool()> open) { simulationOpen_ = std::move(open); }

    // Inspection, for the widget tests and the accessibility bus.
    QAction* Action(int command) const;
    int ToolbarImage(int position) const { return toolbarImage_[static_cast<size_t>(position)]; }
    QString PaneText(int pane) const;
    int PaneIcon(int pane) const;
    CViewConsole* Console() const { return console_; }
    ST_SplitterWnd* Splitter() const { return splitter_; }
    AccessControl& Access() { return *access_; }
    LanguageLoader& Language() { return *language_; }
    UiPort& Port() { return *port_; }
    // The typed change events every view subscribes to.
    ModelEvents& Events() { return *events_; }
    OperatorSession& Session() { return session_; }
    CProgressBar* ProgressDisplay() const { return progress_.get(); }
    HelpWindow* Help() const { return help_.get(); }
    QString DeviceIndicator() const { return deviceIndicator_; }
    bool DeviceLogActive() const { return session_.DeviceLogOn(); }
    // The simulation window while it exists.
    CFzSimListDlg* SimulationWindow() const;
    // The project commands (open, close, where file dialogs start).
    ProjectCommands& Project() const;
    int StartView() const { return viewStart_; }
    int StatusViewIndex() const { return viewStatus_; }
    int LayoutViewIndex() const { return viewLayout_; }
    // Makes the plant overview, a view of the upper pane.
    void AddPlantView();
    int PlantViewIndex() const { return viewPlant_; }
    // As F7 with `device` chosen, then its table status view.
    void SelectFromPlant(unsigned device);
    void SynchroniseFromPlant(const std::vector<unsigned>& devices);

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    // The layout view's edits of the device being left are applied or given up; false: the
    // selection stops.
    bool LeaveDeviceForSelection();
    void SelectChosenDevice(int chosen);
    int viewPlant_ = -1;
    // main_frame_menu.cpp
    void BuildActions();
    void BuildMenus();
    void FillMenu(QMenu* menu, Menu place);
    void BuildToolbar();
    void BuildStatusBar();
    void RefreshRecentEntries();
    void ShowRecentTip(QAction* action);
    QAction* MakeAction(int command, const QString& text, const QString& prompt);
    void SetToolbarImage(int position, int image);
    // The connection pane and its icon, for the status the session announced.
    void ShowConnectionStatus(ConnectionStatus status);
    // The main window's own part of the thread's news, from the bridge.
    void SubscribeToEvents();
    int PaneRight() const;

    // main_frame_commands.cpp
    // Runs `run` as `command`: a password prompt on the way names it.
    void RunNamed(int command, const std::function<void()>& run);

    CTrovana3Doc& doc_;
    OperatorSession& session_;
    const SharedState& shared_;
    AppSettings& settings_;
    FrameUi& ui_;
    ConsoleChannel& channel_;
    std::filesystem::path programDir_;
    ProjectFiles* files_;
    const CommandTargets* targets_ = nullptr;

    std::unique_ptr<AccessControl> access_;
    std::unique_ptr<LanguageLoader> language_;
    std::unique_ptr<ModelEvents> events_;
    std::unique_ptr<QtUiPort> port_;
    std::map<int, QAction*> actions_;
    std::array<QAction*, 10> toolbarPosition_{};
    std::array<int, 10> toolbarImage_{};
    std::array<QAction*, 4> recent_{};
    QToolBar* toolbar_ = nullptr;
    QString idleText_;
    QLabel* devicePane_ = nullptr;
    StatusPane* tcpPane_ = nullptr;
    StatusPane* connectionPane_ = nullptr;
    StatusPane* releasePane_ = nullptr;
    QLabel* scrollLockPane_ = nullptr;
    ST_SplitterWnd* splitter_ = nullptr;
    CViewConsole* console_ = nullptr;
    CSecView* startView_ = nullptr;
    int viewStart_ = -1;
    int viewStatus_ = -1;
    int viewLayout_ = -1;
    LayoutViewPort* layoutPort_ = nullptr;
    std::unique_ptr<CProgressBar> progress_;
    std::unique_ptr<HelpWindow> help_;
    QTimer idleTimer_;

    QString deviceIndicator_;
    std::function<bool()> simulationOpen_;
    QPointer<CFzSimListDlg> simulation_;
    int runningCommand_ = 0;
};

}  // namespace trovana
