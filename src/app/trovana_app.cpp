#include "app/trovana_app.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QScreen>

#include "app/command_ids.h"
#include "app/frame_controllers.h"
#include "app/main_frame.h"
#include "app/qt_frame_ui.h"
#include "dialogs/compare_dlg.h"
#include "dialogs/flag_dlg.h"
#include "dialogs/param_tab_detail.h"
#include "guikit/model_events.h"
#include "guikit/qt_owned.h"
#include "platform/module_loader.h"
#include "views/anlage_tabelle_view.h"
#include "views/console_view.h"
#include "views/help_window.h"  // project settings: help
#include "views/splitter_wnd.h"
#include "views/table_status_view.h"

namespace trovana {

namespace {

// The main window's side of the table status view and of the layout table view: the questions,
// the access check and the help they share, and what each asks of its own.
class FrameViewHost final : public TableStatusHost, public AnlageTabelleHost {
  public:
    FrameViewHost(CMainFrame& frame, FrameUi& ui, CTrovana3Doc& doc)
        : frame_(frame), ui_(ui), doc_(doc) {}
    MsgAnswer Ask(const QString& text, const QString& caption, MsgIcon icon,
                  MsgButtons buttons) override {
        return ui_.Ask(text, caption, icon, buttons);
    }
    int CheckAccess(int level) override { return frame_.CheckAccess(level); }
    void ShowHelp() override { frame_.OnCommand(kCmdHelp); }

    // The status view's own.
    void EditTable(unsigned n, uint8_t type) override {
        CParamTabDetail editor(
            doc_, &frame_.Events(), ui_, [this](int level) { return frame_.CheckAccess(level); },
            type, n, &frame_, &frame_.Session());
        (void)ui_.RunTableEditor(editor);
    }
    void ShowLayoutView() override { frame_.OnCommand(kCmdLayoutView); }
    void CompareTable(uint16_t n, unsigned device) override {
        const auto mayChange = [this, n] {
            int level = kAccessLevelAdmin;
            {
                auto m = doc_.LockModel();
                level = TableAccessLevel(m.glob(), SplitCatalogueNumber(n).table);
            }
            return frame_.CheckAccess(level) != 0;
        };
        CompareDlg dialog(doc_, frame_.Session(), frame_.Events(), ui_, mayChange, n, device,
                          &frame_);
        (void)ui_.RunTableEditor(dialog);
    }

    // The layout view's own.
    QString EditFlags(const QString& flagsText, QWidget* parent) override {
        std::filesystem::path dir;
        {
            auto m = doc_.LockModel();
            dir = m.location().projectDir;
        }
        CFlagDialog dialog(flagsText, dir, parent);
        (void)dialog.exec();
        return dialog.FlagsText();
    }

  private:
    CMainFrame& frame_;
    FrameUi& ui_;
    CTrovana3Doc& doc_;
};

// The layout table view as the main window's commands see it.
// It lives as long as the view it speaks for.
class FrameLayoutPort final : public QObject, public LayoutViewPort {
  public:
    explicit FrameLayoutPort(CAnlageTabelleView* view) : QObject(view), view_(*view) {}
    bool LayoutLock() const override { return view_.LayoutLock(); }
    bool HasUnappliedChanges() const override { return view_.HasUnappliedChanges(); }
    bool ApplyChanges() override { return view_.ApplyChanges(true); }
    void GiveSegmentTexts() override { view_.GiveSegmentTexts(); }
    void Rebuild(unsigned device) override { view_.Rebuild(device); }
    void DeviceLayoutArrived(unsigned device, bool newData) override {
        view_.DeviceLayoutArrived(device, newData);
    }
    void DiscardChanges() override { view_.DiscardChanges(); }

  private:
    CAnlageTabelleView& view_;
};
}  // namespace

// The session is built on doc_, which works because the class declares doc_ before session_;
// members are constructed in the order of declaration and destroyed in reverse.
CTrovana3App::CTrovana3App(AppOptions options)
    : options_(std::move(options)), session_(std::make_unique<OperatorSession>(doc_, nullptr)) {
    if (options_.programDir.empty()) options_.programDir = platform::ExecutableDir();
}

CTrovana3App::~CTrovana3App() {
    DestroyMainFrame();
}

void CTrovana3App::DestroyMainFrame() {
    if (frame_) frame_->SetCommandTargets(nullptr);
    controllers_.reset();
    frame_.reset();
    // Nothing writes into a console that is gone.
    channel_.Register(nullptr);
    doc_.SetConsole(nullptr);
    doc_.SetUserInterface(nullptr);
}

bool CTrovana3App::InitInstance() {
    settings_ = std::make_unique<AppSettings>();
    FrameUi* ui = options_.ui;
    if (ui == nullptr) {
        qtUi_ = std::make_unique<QtFrameUi>();
        ui = qtUi_.get();
    }
    doc_.SetUserInterface(ui);
    if (options_.comm != nullptr)
        session_->UseComm(options_.comm);
    else if (options_.makeComm)
        session_->SetComm(options_.makeComm(session_->ThreadShared(), channel_, *settings_));

    FrameParts parts;
    parts.doc = &doc_;
    parts.session = session_.get();
    parts.settings = settings_.get();
    parts.ui = ui;
    parts.console = &channel_;
    parts.programDir = options_.programDir;
    parts.files = options_.files;
    frame_ = std::make_unique<CMainFrame>(parts);
    if (qtUi_) {
        qtUi_->SetParent(frame_.get());
        qtUi_->SetPortResolver(
            [s = settings_.get()](const QString& name) { return s->SerialDevice(name); });
        qtUi_->SetFolderSource([frame = QPointer<CMainFrame>(frame_.get())] {
            return frame ? frame->Project().WorkingFolder() : std::filesystem::path();
        });
        // A help window of the modal dialog's own, so that it can be read while it is open.
        qtUi_->SetHelpSource(
            [frame = QPointer<CMainFrame>(frame_.get())](QWidget* over, int context) {
                if (!frame) return;
                auto* window = MakeOwned<HelpWindow>(over);
                window->setAttribute(Qt::WA_DeleteOnClose);
                if (!window->ShowHelp(frame->Language().HelpFile(), context)) window->deleteLater();
            });
    }

    frame_->OnCreate();
    if (!frame_->OnCreateClient()) {
        DestroyMainFrame();
        return false;
    }
    if (qtUi_) qtUi_->SetConsole(frame_->Console());
    controllers_ = std::make_unique<FrameControllers>(*frame_, parts);
    frame_->SetCommandTargets(&controllers_->targets);
    frame_->SetStatusView(
        MakeOwned<CTabelleStatus>(frame_->Splitter()->Upper(), doc_, *session_, frame_->Events(),
                                  std::make_unique<FrameViewHost>(*frame_, *ui, doc_)));
    auto* layoutView = MakeOwned<CAnlageTabelleView>(
        frame_->Splitter()->Upper(), doc_, *session_, frame_->Events(),
        std::make_unique<FrameViewHost>(*frame_, *ui, doc_));
    frame_->SetLayoutView(layoutView, MakeOwned<FrameLayoutPort>(layoutView));
    frame_->AddPlantView();
    controllers_->online.UseCarrierViewsForSimulation();
    frame_->OnNewDocument();

    frame_->setWindowTitle(QStringLiteral("Trovana"));
    if (options_.maximised) {
        // Also right where no window manager maximises.
        if (const QScreen* screen = frame_->screen())
            frame_->setGeometry(screen->availableGeometry());
        frame_->showMaximized();
    } else
        frame_->show();
    if (!options_.openAtStart.empty()) controllers_->project.OpenProjectFile(options_.openAtStart);
    return true;
}

// For "trovana", "-x", "a.prj" started in /work this gives /work/a.prj. Without a suitable
// argument the path is empty.
std::filesystem::path ProjectFromArguments(const std::vector<std::string>& args) {
    // Starts at 1, because the first entry is the program's own name.
    for (size_t i = 1; i < args.size(); ++i) {
        // A file whose name begins with a dash has to be given with a folder, as in ./-a.prj.
        if (args[i].empty() || args[i][0] == '-') continue;
        return std::filesystem::absolute(args[i]);
    }
    return {};
}

}  // namespace trovana
