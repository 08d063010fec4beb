#pragma once
// The vehicle view: one vehicle's live state, asked for by its vehicle number or by its index in
// the device's poll list. A simulated vehicle's view asks for nothing; it shows the states that
// answer its simulation.

#include <array>

#include "comm/state_decode_vehicle.h"
#include "comm/state_records.h"
#include "dialogs/online_view_parts.h"

class QTableView;

namespace trovana {

class CDialogCarrierDisplay final : public COnlineViewDlg {
    Q_OBJECT
  public:
    CDialogCarrierDisplay(OnlineViewLinks links, int vehicleNumber, int pollIndex,
                          QWidget* parent = nullptr);

    // Before the window opens: the view of a simulated vehicle.
    void SetSimulation() { simulation_ = true; }
    bool Simulation() const { return simulation_; }
    int VehicleNumber() const { return vehicleNumber_; }
    int PollIndex() const { return pollIndex_; }
    TextGridModel* List() const { return list_; }

    // Formats a vehicle state into the fields and the list.
    void ShowState(std::span<const uint8_t, kVehicleStateBytes> state);

  protected:
    std::optional<ThreadMessage> SwitchOn() const override;
    Msg SwitchOff() const override { return Msg::VehicleViewOff; }

  private:
    void OnRecord(const VehicleStateRecord& record);

    int vehicleNumber_;
    int pollIndex_;
    bool simulation_ = false;
    std::array<QLabel*, kVehicleFields> fields_{};
    TextGridModel* list_ = nullptr;
    QTableView* listView_ = nullptr;
};

}  // namespace trovana
