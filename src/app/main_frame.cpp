#include "app/main_frame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QStatusBar>
#include <QThread>
#include <QToolBar>

#include "app/app_settings.h"
#include "app/command_ids.h"
#include "app/command_targets.h"
#include "app/device_log_commands.h"
#include "app/frame_ui.h"
#include "app/project_commands.h"
#include "app/project_files.h"
#include "comm/sim_list.h"
#include "dialogs/fz_sim_list_dlg.h"
#include "guikit/model_events.h"
#include "guikit/qt_owned.h"
#include "guikit/qt_text.h"
#include "guikit/toolbar_icons.h"
#include "text/text_source.h"
#include "views/console_view.h"
#include "views/help_window.h"
#include "views/progress_bar.h"
#include "views/splitter_wnd.h"
#include "views/start_view.h"
#include "views/status_pane.h"

namespace trovana {

CMainFrame::CMainFrame(const FrameParts& parts)
    : doc_(*parts.doc),
      session_(*parts.session),
      shared_(session_.Shared()),
      settings_(*parts.settings),
      ui_(*parts.ui),
      channel_(*parts.console),
      programDir_(parts.programDir),
      files_(parts.files) {
    setObjectName(QStringLiteral("CMainFrame"));
    access_ = std::make_unique<AccessControl>(doc_.settings, ui_, this);
    language_ = std::make_unique<LanguageLoader>(programDir_, ui_, [this] {
        BuildMenus();
        idleText_ = tr("Bereit");
        if (statusBar()->currentMessage().isEmpty()) statusBar()->showMessage(idleText_);
    });
    events_ = std::make_unique<ModelEvents>();
    port_ = std::make_unique<QtUiPort>(this, [this](const UiMessage& m) { OnThreadMessage(m); });
    session_.SetUiPort(port_.get());
    session_.SetMessageSink([events = events_.get()](const UiMessage& m) { events->Dispatch(m); });
    session_.SetStatusObserver(
        [events = events_.get()](ConnectionStatus s) { events->StatusChanged(s); });
    session_.SetReportObserver(
        [events = events_.get()](const SyncReport& r) { events->Report(r); });
    session_.SetProgressObserver(
        [events = events_.get()](const SyncProgress& p) { events->Progress(p); });
    // A new connection's thread starts with an empty simulation list.
    session_.SetConnectionStartObserver([this] {
        if (simulation_) simulation_->ConnectionStarted();
    });
    // The connection status at start; the panes show it once they are made.
    session_.OfflineAtStart();
    SubscribeToEvents();
}

void CMainFrame::SubscribeToEvents() {
    ModelEvents* events = events_.get();
    connect(events, &ModelEvents::connectionUp, this,
            [this] { SetToolbarImage(6, kImageConnected); });
    connect(events, &ModelEvents::connectionDown, this,
            [this] { SetToolbarImage(6, kImageNotConnected); });
    connect(events, &ModelEvents::connectionStatus, this, [this](ConnectionStatus status) {
        ShowConnectionStatus(status);
        RefreshUi();
    });
    connect(events, &ModelEvents::simulationStopped, this,
            [this](const std::vector<int64_t>& entries) {
                if (simulation_) simulation_->SimulationStopped(entries);
            });
    // The layout view shows the selected device; another device's layout (a parallel run)
    // leaves it as it is.
    connect(events, &ModelEvents::layoutRebuildWanted, this, [this](int device, bool arrived) {
        if (layoutPort_ && static_cast<unsigned>(device) == session_.SelectedDevice())
            layoutPort_->DeviceLayoutArrived(static_cast<unsigned>(device), arrived);
    });
    // No sender inside the program; kept for whatever window of ours posts them.
    connect(events, &ModelEvents::externalCommand, this, [this](int which) {
        if (which == 1) RunNamed(kCmdConnection, [this] { OnConnection(); });
        if (which == 2) RunNamed(kCmdUploadRelease, [this] { OnUploadRelease(); });
    });
}

CMainFrame::~CMainFrame() {
    // The thread reports to this window and reads the document: it ends first.
    session_.StopConnection();
    session_.SetUiPort(nullptr);
    session_.SetMessageSink(nullptr);
    session_.SetStatusObserver(nullptr);
    session_.SetReportObserver(nullptr);
    session_.SetProgressObserver(nullptr);
    session_.SetConnectionStartObserver(nullptr);
    idleTimer_.stop();
    doc_.SetTitleSink(nullptr);
    doc_.SetViewUpdater(nullptr);
    doc_.SetLanguageSwitch(nullptr);
    // The progress bar is a child of the status bar and goes before it.
    progress_.reset();
}

void CMainFrame::OnCreate() {
    setWindowTitle(QString::fromLatin1(kProgramName));
    setWindowIcon(DrawnIcon(kIconProgram));
    BuildActions();
    BuildToolbar();
    BuildStatusBar();
    ShowConnectionStatus(session_.Status());
    doc_.SetTitleSink(this);
    doc_.SetViewUpdater(events_.get());
    doc_.SetLanguageSwitch(language_.get());
}

// The language comes first: on failure no view has been made, and console_, splitter_ and help_
// stay null. This is why CurrentState and OnHelp test them.
bool CMainFrame::OnCreateClient() {
    if (!language_->LoadAtStart(settings_.ReadStoredLanguage())) return false;

    auto console = std::make_unique<CViewConsole>(channel_, doc_);
    // The plain pointer is taken before release() hands the console to the splitter below.
    console_ = console.get();
    // The note goes straight to the view, because the document is given the console channel only
    // at the end of this method.
    if (!language_->StartNote().isEmpty())
        console_->AppendConsoleText(ToCp1252Lossy(language_->StartNote()), kColourCurrent, true);
    splitter_ = MakeOwned<ST_SplitterWnd>(
        this, 0, console.release(),
        // Runs while the window's children are destroyed: it holds only the settings store.
        [settings = &settings_](int number, const PaneSizes& sizes) {
            settings->WritePanes(number, sizes);
        });
    startView_ = MakeOwned<CSecView>(splitter_->Upper());
    viewStart_ = splitter_->AddView(startView_);
    connect(events_.get(), &ModelEvents::consoleLine, console_, &CViewConsole::DocumentLineWritten);
    connect(events_.get(), &ModelEvents::consoleCleared, console_, &CViewConsole::Clear);
    // The view is also the context object: Qt drops the connection when the view is destroyed, and
    // the captured pointer is never used after that.
    connect(events_.get(), &ModelEvents::projectOpened, startView_,
            [v = startView_] { v->update(); });
    setCentralWidget(splitter_);
    splitter_->ShowView(viewStart_);
    splitter_->RestoreSizes(settings_.ReadPanes(splitter_->Number()));
    deviceIndicator_.clear();
    connectionPane_->SetIcon(kIconNotConnected);
    tcpPane_->SetIcon(kIconNotConnected);

    // The position is passed as a function, not as a number, because the panes can move when the
    // window changes its size.
    progress_ = std::make_unique<CProgressBar>(statusBar(), [this] { return PaneRight(); });
    help_ = std::make_unique<HelpWindow>(this);
    doc_.SetConsole(&channel_);
    return true;
}

void CMainFrame::OnNewDocument() {
    settings_.ReadDocSettings(doc_.settings);
    {
        auto m = doc_.LockModel();
        m.glob().language = kLanguageNotSet;
    }
    doc_.ClearModified();
    idleTimer_.setInterval(150);
    connect(&idleTimer_, &QTimer::timeout, this, &CMainFrame::RefreshUi);
    idleTimer_.start();
    RefreshUi();
}

void CMainFrame::SetStatusView(QWidget* view) {
    viewStatus_ = splitter_->AddView(view);
}

void CMainFrame::SetLayoutView(QWidget* view, LayoutViewPort* port) {
    viewLayout_ = splitter_->AddView(view);
    layoutPort_ = port;
}

void CMainFrame::SetTitle(const std::string& title) {
    if (QThread::currentThread() != thread()) {
        // Only the core's string crosses; the Qt text is made on this thread.
        port_->Call([this, title] { setWindowTitle(FromCp1252(title)); });
        return;
    }
    setWindowTitle(FromCp1252(title));
}

CommandState CMainFrame::CurrentState() const {
    CommandState s;
    s.projectOpen = doc_.TablesCreated();
    s.layoutLock = layoutPort_ && layoutPort_->LayoutLock();
    const ConnectionStatus c = session_.Status();
    s.online = c == ConnectionStatus::Online;
    s.notConnected = c == ConnectionStatus::NotConnected;
    s.deviceSelected = shared_.selectedDevice.load() != 0;
    s.udp = session_.UsesUdp();
    s.downloadRelease = shared_.downloadRelease;
    s.uploadRelease = shared_.uploadRelease;
    s.autosyncRelease = shared_.autosyncRelease;
    s.deviceLog = session_.DeviceLogOn();
    s.printableViewActive = console_ && console_->hasFocus();
    for (int k = 0; k < 4; ++k) {
        const auto& r = doc_.settings.recent[static_cast<size_t>(k)];
        s.recentUsable[static_cast<size_t>(k)] = RecentEntryUsable(k + 1, r.name, r.dir);
    }
    s.filesAvailable = files_ != nullptr;
    s.commAvailable = session_.Comm() != nullptr;
    return s;
}

// Position 6, between these two, shows the connection and is set in OnThreadMessage.
void CMainFrame::ShowReleaseImages() {
    SetToolbarImage(5, shared_.downloadRelease ? kImageDownloadOn : kImageDownloadOff);
    SetToolbarImage(7, shared_.uploadRelease ? kImageUploadOn : kImageUploadOff);
}

void CMainFrame::RefreshUi() {
    const CommandState state = CurrentState();
    ShowReleaseImages();
    for (const CommandRow& row : CommandTable()) {
        if (row.id == 0) continue;
        QAction* action = actions_[row.id];
        const CommandUi ui{row.enabled(state), row.checked != nullptr && row.checked(state)};
        if (action->isEnabled() != ui.enabled) action->setEnabled(ui.enabled);
        if (action->isCheckable() && action->isChecked() != ui.checked)
            action->setChecked(ui.checked);
    }
    RefreshRecentEntries();

    // The thread counts the IKB link down without a message: this pane is polled.
    if (shared_.udpLinkCounter.load() == 0) {
        tcpPane_->SetIcon(kIconNotConnected);
        tcpPane_->SetText(tr("TCP IKB not connected           "));
    } else {
        tcpPane_->SetIcon(kIconConnected);
        tcpPane_->SetText(tr("TCP IKB connected              "));
    }
    if (devicePane_->text() != deviceIndicator_) devicePane_->setText(deviceIndicator_);
    releasePane_->SetText(QString::fromLatin1(session_.ActiveReleaseText()));
}

CFzSimListDlg* CMainFrame::SimulationWindow() const {
    return simulation_.data();
}

ProjectCommands& CMainFrame::Project() const {
    return targets_->project;
}

void CMainFrame::ShowConnectionStatus(ConnectionStatus status) {
    if (!connectionPane_) return;
    connectionPane_->SetText(QString::fromLatin1(ConnectionStatusText(status)));
    connectionPane_->SetIcon(status == ConnectionStatus::Online ? kIconConnected
                                                                : kIconNotConnected);
}

// Null for a command that has no action, which CommandName relies on.
QAction* CMainFrame::Action(int command) const {
    const auto it = actions_.find(command);
    return it == actions_.end() ? nullptr : it->second;
}

QString CMainFrame::PaneText(int pane) const {
    switch (pane) {
        case 0:
            return statusBar()->currentMessage();
        case 1:
            return devicePane_->text();
        case 2:
            return tcpPane_->Text();
        case 3:
            return connectionPane_->Text();
        case 4:
            return scrollLockPane_->text();
        case 5:
            return releasePane_->Text();
        default:
            return {};
    }
}

// Only panes 2 and 3 carry an icon; any other number gives 0.
int CMainFrame::PaneIcon(int pane) const {
    if (pane == 2) return tcpPane_->Icon();
    if (pane == 3) return connectionPane_->Icon();
    return 0;
}

void CMainFrame::OnThreadMessage(const UiMessage& m) {
    // The session's part, then the bridge's signals (the session hands the message on).
    session_.OnThreadMessage(m);
    RefreshUi();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (simulationOpen_ && simulationOpen_()) {
        event->ignore();
        return;
    }
    // The layout view's unapplied edits first.
    if (doc_.TablesCreated() && !QueryLayoutEdits()) {
        event->ignore();
        return;
    }
    session_.StopConnection();
    if (doc_.TablesCreated() && targets_ && !targets_->project.QueryCloseProject()) {
        event->ignore();
        return;
    }
    // The document's end: its settings, with the language last used.
    settings_.WriteDocSettings(doc_.settings, static_cast<int>(language_->CurrentLanguage()));
    if (help_) help_->close();
    idleTimer_.stop();
    event->accept();
}

// --- layout view: unapplied edits before closing -----------------------------------------------
bool CMainFrame::QueryLayoutEdits() {
    if (!(layoutPort_ && layoutPort_->HasUnappliedChanges())) return true;
    switch (ui_.Ask(ModuleText("GetTextGeneral", 1), QString(), MsgIcon::Exclamation,
                    MsgButtons::YesNoCancel)) {
        case MsgAnswer::Yes:
            return layoutPort_->ApplyChanges();
        case MsgAnswer::No:
            layoutPort_->DiscardChanges();
            return true;
        // Ok is not among the buttons offered. It shares the result of Cancel, which loses
        // nothing.
        case MsgAnswer::Cancel:
        case MsgAnswer::Ok:
            break;
    }
    return false;
}

}  // namespace trovana
