#include "app/main_frame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMetaObject>
#include <QStatusBar>
#include <QThread>
#include <QToolBar>

#include "app/app_settings.h"
#include "app/comm_control.h"
#include "app/frame_ui.h"
#include "app/project_files.h"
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
      shared_(*parts.shared),
      settings_(*parts.settings),
      ui_(*parts.ui),
      channel_(*parts.console),
      programDir_(parts.programDir),
      comm_(parts.comm),
      files_(parts.files),
      pieces_(0) {
    setObjectName(QStringLiteral("CMainFrame"));
    if (comm_) pieces_ |= kPieceComm;
    if (files_) pieces_ |= kPieceStorage;
    access_ = std::make_unique<AccessControl>(doc_.settings, ui_, this);
    language_ = std::make_unique<LanguageLoader>(programDir_, ui_, [this] {
        BuildMenus();
        idleText_ = tr("Bereit");
        if (statusBar()->currentMessage().isEmpty()) statusBar()->showMessage(idleText_);
    });
    port_ = std::make_unique<QtUiPort>(this, [this](const UiMessage& m) { OnThreadMessage(m); });
    // The connection status at start.
    shared_.connection = ConnectionStatus::Offline;
}

CMainFrame::~CMainFrame() {
    // The thread reports to this window and reads the document: it ends first.
    if (comm_) comm_->Stop();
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
    autoDisconnect_ = settings_.ReadAutodisconnect();
    shared_.autoDisconnect = autoDisconnect_;
    doc_.SetTitleSink(this);
    doc_.SetViewUpdater(this);
    doc_.SetLanguageSwitch(language_.get());
}

bool CMainFrame::OnCreateClient() {
    if (!language_->LoadAtStart(settings_.ReadLanguage())) return false;

    auto console = std::make_unique<CViewConsole>(channel_, doc_);
    console_ = console.get();
    splitter_ = MakeOwned<ST_SplitterWnd>(
        this, 0, console.release(),
        // Runs while the window's children are destroyed: it holds only the settings store.
        [settings = &settings_](int number, const PaneSizes& sizes) {
            settings->WritePanes(number, sizes);
        });
    startView_ = MakeOwned<CSecView>(splitter_->Upper());
    viewStart_ = splitter_->AddView(startView_);
    views_ = {console_, startView_};
    setCentralWidget(splitter_);
    splitter_->ShowView(viewStart_);
    splitter_->RestoreSizes(settings_.ReadPanes(splitter_->Number()));
    deviceIndicator_.clear();
    connectionPane_->SetIcon(kIconNotConnected);
    tcpPane_->SetIcon(kIconNotConnected);

    progress_ = std::make_unique<CProgressBar>(statusBar(), [this] { return PaneRight(); });
    help_ = std::make_unique<HelpWindow>(this);
    doc_.SetConsole(&channel_);
    return true;
}

void CMainFrame::OnNewDocument() {
    settings_.ReadDocSettings(doc_.settings);
    doc_.glob.language = kLanguageNotSet;
    doc_.ClearModified();
    idleTimer_.setInterval(150);
    connect(&idleTimer_, &QTimer::timeout, this, &CMainFrame::RefreshUi);
    idleTimer_.start();
    RefreshUi();
}

void CMainFrame::SetStatusView(QWidget* view) {
    viewStatus_ = splitter_->AddView(view);
    if (auto* v = dynamic_cast<DocView*>(view)) views_.push_back(v);
    pieces_ |= kPieceStatusView;
}

void CMainFrame::SetLayoutView(QWidget* view, LayoutViewPort* port) {
    viewLayout_ = splitter_->AddView(view);
    layoutPort_ = port;
    if (auto* v = dynamic_cast<DocView*>(view)) views_.push_back(v);
    pieces_ |= kPieceLayoutView;
}

void CMainFrame::SetRecordHandler(Msg id, std::function<void(const UiMessage&)> handler) {
    recordHandlers_[static_cast<int>(id)] = std::move(handler);
}

void CMainFrame::UpdateAllViews(int hint, const void* object) {
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, hint, object] { UpdateAllViews(hint, object); }, Qt::QueuedConnection);
        return;
    }
    for (DocView* v : views_)
        v->OnUpdate(hint, object);
}

void CMainFrame::SetTitle(const std::string& title) {
    const QString text = FromCp1252(title);
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, text] { setWindowTitle(text); }, Qt::QueuedConnection);
        return;
    }
    setWindowTitle(text);
}

void CMainFrame::ConsoleLine(const QString& text) {
    doc_.AddConsoleLine(ToCp1252Lossy(text), kColourCurrent);
}

void CMainFrame::ConsoleLine(const char* exportName, uint32_t index) {
    doc_.AddConsoleLine(Texts().Text(exportName, index), kColourCurrent);
}

CommandState CMainFrame::CurrentState() const {
    CommandState s;
    s.projectOpen = doc_.TablesCreated();
    s.layoutLock = layoutPort_ && layoutPort_->LayoutLock();
    const ConnectionStatus c = shared_.connection.load();
    s.online = c == ConnectionStatus::Online;
    s.notConnected = c == ConnectionStatus::NotConnected;
    s.deviceSelected = shared_.selectedDevice.load() != 0;
    s.udp = doc_.glob.commType == kCommUdp;
    s.downloadRelease = shared_.downloadRelease;
    s.uploadRelease = shared_.uploadRelease;
    s.autosyncRelease = shared_.autosyncRelease;
    s.deviceLog = deviceLog_;
    s.printableViewActive = console_ && console_->hasFocus();
    for (int k = 0; k < 4; ++k) {
        const auto& r = doc_.settings.recent[static_cast<size_t>(k)];
        s.recentUsable[static_cast<size_t>(k)] = RecentEntryUsable(k + 1, r.name, r.dir);
    }
    s.pieces = pieces_;
    return s;
}

void CMainFrame::RefreshUi() {
    const CommandState state = CurrentState();
    for (auto& [id, action] : actions_) {
        const CommandUi ui = CommandRule(id, state);
        if (action->isEnabled() != ui.enabled) action->setEnabled(ui.enabled);
        if (action->isCheckable() && action->isChecked() != ui.checked)
            action->setChecked(ui.checked);
    }
    RefreshRecentEntries();

    const ConnectionStatus status = shared_.connection.load();
    connectionPane_->SetText(QString::fromLatin1(ConnectionStatusText(status)));
    if (!statusShownOnce_ || status != shownStatus_) {
        statusShownOnce_ = true;
        shownStatus_ = status;
        connectionPane_->SetIcon(status == ConnectionStatus::Online ? kIconConnected
                                                                    : kIconNotConnected);
    }
    if (shared_.udpLinkCounter.load() == 0) {
        tcpPane_->SetIcon(kIconNotConnected);
        tcpPane_->SetText(tr("TCP IKB not connected           "));
    } else {
        tcpPane_->SetIcon(kIconConnected);
        tcpPane_->SetText(tr("TCP IKB connected              "));
    }
    if (devicePane_->text() != deviceIndicator_) devicePane_->setText(deviceIndicator_);
}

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
        default:
            return {};
    }
}

int CMainFrame::PaneIcon(int pane) const {
    if (pane == 2) return tcpPane_->Icon();
    if (pane == 3) return connectionPane_->Icon();
    return 0;
}

void CMainFrame::OnThreadMessage(const UiMessage& m) {
    switch (m.id) {
        case Msg::ConnectionDown:
            SetToolbarImage(6, kImageNotConnected);
            shared_.connection = ConnectionStatus::NotConnected;
            break;
        case Msg::PortOpen:
            SetToolbarImage(6, kImageConnected);
            shared_.connection = ConnectionStatus::Offline;
            break;
        case Msg::Refresh:
            if ((m.first & 4) && layoutPort_) layoutPort_->Rebuild(shared_.selectedDevice);
            if (m.first & 2) UpdateAllViews(kHintTableViews, nullptr);
            break;
        // The automatic disconnection: the thread has ended its UDP loop after its report and
        // asks to be stopped.
        case Msg::EndUdp:
            if (doc_.glob.commType == kCommUdp) StopComm();
            break;
        // No sender inside the program; kept for whatever window of ours posts them.
        case Msg::ExternalCommand1:
            OnConnection();
            break;
        case Msg::ExternalCommand2:
            OnUploadRelease();
            break;
        default: {
            const auto it = recordHandlers_.find(static_cast<int>(m.id));
            if (it != recordHandlers_.end()) it->second(m);
            break;
        }
    }
    RefreshUi();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (simulationOpen_ && simulationOpen_()) {
        event->ignore();
        return;
    }
    StopComm();
    if (doc_.TablesCreated() && !QueryCloseProject()) {
        event->ignore();
        return;
    }
    // The document's end: its settings, with the language last used.
    settings_.WriteDocSettings(doc_.settings, static_cast<int>(language_->CurrentLanguage()));
    if (help_) help_->close();
    idleTimer_.stop();
    event->accept();
}

}  // namespace trovana
