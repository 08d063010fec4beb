#pragma once
// "Fahrzeug Simulation": the simulated vehicles the program plays towards the selected device.
// Each entry has its 10 bytes, an active flag and a vehicle view of its own that shows the
// states the device answers with. The communication thread keeps its own copy of each active
// entry's bytes: the window posts an entry's bytes when it starts or changes and its removal
// when it pauses or goes, all through the thread's one queue, so no message overtakes another
// and the thread never holds anything of the window's.

#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

#include "comm/sim_record_codec.h"
#include "comm/state_records.h"
#include "comm/thread_queue.h"
#include "guikit/message_asker.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace trovana {

class ModelEvents;

// The vehicle view of one simulated vehicle: made with its entry, its window opened on demand.
class SimulatedVehicleView {
  public:
    virtual ~SimulatedVehicleView() = default;
    // Creates the window when there is none, shows it and gives it the focus.
    virtual void ShowView() = 0;
    // A state the device answered for this vehicle.
    virtual void ShowState(const SimulatedVehicleRecord& record) = 0;
};

struct SimulationWindowParts {
    MessageAsker* ui = nullptr;
    // Runs the insert dialog modally; true after OK.
    std::function<bool(QDialog&)> runModal;
    // Into the communication thread's queue (dropped when no thread runs).
    std::function<void(ThreadMessage)> post;
    // The project's number of position bits, read when the insert dialog opens.
    std::function<unsigned()> positionBits;
    // Makes the vehicle view of a new entry; null: entries have no view.
    std::function<std::unique_ptr<SimulatedVehicleView>(uint16_t vehicle)> makeView;
    ModelEvents* events = nullptr;
    // true while the device log holds the simulated vehicles back (until the next connection);
    // may be null.
    std::function<bool()> heldByDeviceLog;
};

class CFzSimListDlg final : public QDialog {
    Q_OBJECT
  public:
    explicit CFzSimListDlg(SimulationWindowParts parts, QWidget* parent = nullptr);
    ~CFzSimListDlg() override;

    void OnInsert();
    void OnRemove();
    void OnToggle();
    // The thread no longer sends these entries: each active one is taken from its list and
    // shows "On", so that a click sends it again (to the device now selected). Entries given
    // to the thread after it stopped are not among them and stay on.
    void SimulationStopped(const std::vector<int64_t>& entries);
    // A new connection begins: its thread has none of the entries, every active one shows "On".
    void ConnectionStarted();
    void OnUpdate();
    void OnView();
    // Leaving the simulation: the thread drops its list, the entries and their views go and
    // the window closes (and is deleted).
    void reject() override;

    // Inspection, for the tests and the accessibility bus.
    int EntryCount() const { return static_cast<int>(entries_.size()); }
    int CurrentRow() const;
    void SelectRow(int row);
    QString LineText(int row) const;
    SimRecord Record(int row) const;
    bool Active(int row) const;
    int64_t EntryId(int row) const;
    QLabel* VehicleLabel() const { return vehicleLabel_; }
    QLineEdit* PositionField() const { return position_; }
    QLineEdit* StatusAField() const { return statusA_; }
    QLineEdit* StatusBField() const { return statusB_; }
    QLineEdit* RouteTargetField() const { return routeTarget_; }
    QPushButton* ToggleButton() const { return toggle_; }
    QPushButton* UpdateButton() const { return update_; }
    QPushButton* ViewButton() const { return view_; }
    QPushButton* InsertButton() const { return insert_; }
    QPushButton* RemoveButton() const { return remove_; }
    QPushButton* LeaveButton() const { return leave_; }
    QListWidget* List() const { return list_; }
    // Shown while the device log holds the simulated vehicles back.
    QLabel* HeldNotice() const { return heldNotice_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    struct Entry {
        int64_t id = 0;
        SimRecord record{};
        bool active = true;
        std::unique_ptr<SimulatedVehicleView> view;
    };

    Entry* Selected();
    void Show(const Entry& entry);
    void ShowNone();
    void PostAdd(const Entry& entry);
    void PostRemove(const Entry& entry);
    void OnState(const SimulatedVehicleRecord& record);

    SimulationWindowParts parts_;
    std::vector<std::unique_ptr<Entry>> entries_;  // in the order of the list's lines

    QLabel* vehicleLabel_ = nullptr;
    QLabel* heldNotice_ = nullptr;
    QLineEdit* position_ = nullptr;
    QLineEdit* statusA_ = nullptr;
    QLineEdit* statusB_ = nullptr;
    QLineEdit* routeTarget_ = nullptr;
    QPushButton* view_ = nullptr;
    QPushButton* update_ = nullptr;
    QPushButton* toggle_ = nullptr;
    QListWidget* list_ = nullptr;
    QPushButton* insert_ = nullptr;
    QPushButton* remove_ = nullptr;
    QPushButton* leave_ = nullptr;
};

}  // namespace trovana
