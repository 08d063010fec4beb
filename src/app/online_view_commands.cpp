// The online views (IKB, vehicle, power module) and the four vehicle commands.
#include <QPointer>

#include "app/online_view_commands.h"

#include "app/command_ids.h"
#include "app/frame_ui.h"
#include "app/main_frame.h"
#include "app/simulation_commands.h"
#include "dialogs/carrier_display_dlg.h"
#include "dialogs/fz_sim_list_dlg.h"
#include "dialogs/ikb_view_dlg.h"
#include "dialogs/lmod_view_dlg.h"
#include "dialogs/meld_fz_dlg.h"
#include "dialogs/number_input_dlgs.h"
#include "guikit/model_events.h"
#include "guikit/qt_owned.h"
#include "guikit/qt_text.h"
#include "views/help_window.h"

namespace trovana {

namespace {

// The poll list holds 40 vehicles.
constexpr int kPollListEnd = 41;

// Exactly one of the two numbers chooses the vehicle, and each stays inside its range.
bool VehicleChoiceValid(int vehicle, int pollIndex, int highestVehicle) {
    if ((vehicle > 0) == (pollIndex > 0)) return false;
    return vehicle <= highestVehicle && pollIndex < kPollListEnd;
}

// The vehicle view of a simulated vehicle: its window is made when first asked for, and closing
// it only hides it.
class SimulatedCarrierView final : public SimulatedVehicleView {
  public:
    SimulatedCarrierView(OnlineViewLinks links, uint16_t vehicle, QWidget* owner)
        : links_(std::move(links)), vehicle_(vehicle), owner_(owner) {}
    ~SimulatedCarrierView() override {
        if (view_) view_->deleteLater();
    }

    void ShowView() override {
        if (!view_) {
            view_ = MakeOwned<CDialogCarrierDisplay>(owner_.data(), links_, vehicle_, 0);
            view_->SetSimulation();
        }
        view_->show();
        view_->raise();
        view_->activateWindow();
    }
    void ShowState(const SimulatedVehicleRecord& record) override {
        if (view_) view_->ShowState(record.bytes);
    }

  private:
    OnlineViewLinks links_;
    uint16_t vehicle_;
    QPointer<QWidget> owner_;
    QPointer<CDialogCarrierDisplay> view_;
};

}  // namespace

OnlineViewLinks OnlineViewCommands::OnlineLinks() {
    OnlineViewLinks links;
    links.events = events_.get();
    links.post = [this](ThreadMessage m) { session_.Post(std::move(m)); };
    links.help = [this](QWidget* view, int context) {
        auto* window = MakeOwned<HelpWindow>(view);
        window->setAttribute(Qt::WA_DeleteOnClose);
        if (!window->ShowHelp(language_->HelpFile(), context)) window->deleteLater();
    };
    links.selectedDevice = [this] { return session_.SelectedDevice(); };
    links.heldByDeviceLog = [this] { return session_.DeviceLogHoldsOnlineRecords(); };
    links.positionBits = [this] {
        auto m = doc_.LockModel();
        return static_cast<unsigned>(m.glob().positionBits);
    };
    return links;
}

void OnlineViewCommands::UseCarrierViewsForSimulation() {
    SetSimulatedVehicleViews([this](uint16_t vehicle) -> std::unique_ptr<SimulatedVehicleView> {
        return std::make_unique<SimulatedCarrierView>(OnlineLinks(), vehicle, &frame_);
    });
}

void OnlineViewCommands::OnIkbView() {
    if (Blocked()) return;
    CEingabeIkb input(ui_, 0, &frame_);
    if (!ui_.RunOnlineDialog(input)) return;
    CIkbViewDlg view(OnlineLinks(), input.LinkNumber(), &frame_);
    (void)ui_.RunOnlineDialog(view);
}

void OnlineViewCommands::OnVehicleView() {
    CEingabeFzNr input(ui_, 0, 0, &frame_);
    if (!ui_.RunOnlineDialog(input)) return;
    int highest = 0;
    {
        auto m = doc_.LockModel();
        highest = m.glob().maxVehicleNumber;
    }
    if (!VehicleChoiceValid(input.VehicleNumber(), input.PollIndex(), highest)) {
        (void)ui_.Ask(QStringLiteral("Invalid Value!"), QStringLiteral("Error"),
                      MsgIcon::Exclamation, MsgButtons::Ok);
        return;
    }
    CDialogCarrierDisplay view(OnlineLinks(), input.VehicleNumber(), input.PollIndex(), &frame_);
    (void)ui_.RunOnlineDialog(view);
}

void OnlineViewCommands::OnModuleView() {
    CEingabeMdlNr input(ui_, 0, &frame_);
    if (!ui_.RunOnlineDialog(input)) return;
    CLModViewDlg view(OnlineLinks(), input.ModuleNumber(), &frame_);
    (void)ui_.RunOnlineDialog(view);
}

void OnlineViewCommands::OnVehicleCommand(int command) {
    using Kind = OperatorSession::VehicleCommand;
    struct VehicleCommand {
        int command;
        uint32_t question;  // the caption of the number dialog
        Kind kind;
        bool login;  // a log-in names a vehicle of the project
    };
    const VehicleCommand commands[] = {
        {kCmdLoginSoft, 1, Kind::LoginSoft, true},
        {kCmdLoginHard, 3, Kind::LoginHard, true},
        {kCmdLogoutSoft, 4, Kind::LogoutSoft, false},
        {kCmdLogoutHard, 5, Kind::LogoutHard, false},
    };
    const VehicleCommand* c = nullptr;
    for (const VehicleCommand& candidate : commands) {
        if (candidate.command == command) c = &candidate;
    }
    if (c == nullptr) return;
    if (CheckAccess(kAccessAdmin) == 0) return;
    if (Blocked()) return;
    if (session_.SelectedDevice() == 0) {
        (void)ui_.Ask(ModuleText("GetMeldeFzText", 0), kEmptyCaption, MsgIcon::Stop,
                      MsgButtons::Ok);
        return;
    }
    CMeldeFz dialog(ui_, ModuleText("GetMeldeFzText", c->question), &frame_);
    if (!ui_.RunOnlineDialog(dialog)) return;
    const int vehicle = dialog.VehicleNumber();
    if (c->login) {
        int highest = 0;
        {
            auto m = doc_.LockModel();
            highest = m.glob().maxVehicleNumber;
        }
        if (vehicle > highest) {
            (void)ui_.Ask(ModuleText("GetMeldeFzText", 2), kEmptyCaption, MsgIcon::Stop,
                          MsgButtons::Ok);
            return;
        }
    }
    // The thread sends it once with its next online work and clears it.
    session_.SendVehicleCommand(c->kind, static_cast<uint16_t>(vehicle));
}

}  // namespace trovana
