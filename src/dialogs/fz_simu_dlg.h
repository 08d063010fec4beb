#pragma once
// "Fahrzeug Simulation": the values of a new simulated vehicle. Out-of-range numbers are
// refused with the range message and keep the dialog open.

#include <QDialog>

#include "comm/sim_record_codec.h"
#include "guikit/message_asker.h"

class QLineEdit;
class QPushButton;

namespace trovana {

class CFzSimuDlg final : public QDialog {
    Q_OBJECT
  public:
    // The position goes up to 2^positionBits - 1.
    CFzSimuDlg(MessageAsker& ui, unsigned positionBits, QWidget* parent = nullptr);

    // After OK; the status fields by the hexadecimal reading.
    const SimVehicleValues& Values() const { return values_; }

    QLineEdit* VehicleField() const { return vehicle_; }
    QLineEdit* PositionField() const { return position_; }
    QLineEdit* StatusAField() const { return statusA_; }
    QLineEdit* StatusBField() const { return statusB_; }
    QLineEdit* RouteTargetField() const { return routeTarget_; }
    QPushButton* InsertButton() const { return insert_; }

  public Q_SLOTS:
    void accept() override;

  private:
    MessageAsker& ui_;
    uint32_t positionLimit_;
    SimVehicleValues values_;
    QLineEdit* vehicle_ = nullptr;
    QLineEdit* position_ = nullptr;
    QLineEdit* statusA_ = nullptr;
    QLineEdit* statusB_ = nullptr;
    QLineEdit* routeTarget_ = nullptr;
    QPushButton* insert_ = nullptr;
};

// Edit fields of the simulation dialogs: digits only, or hexadecimal status digits shown in
// upper case (at most `maxLength` characters; 0: no limit).
QLineEdit* MakeDigitsField(QWidget* parent, const QString& text);
QLineEdit* MakeUpperCaseField(QWidget* parent, const QString& text, int maxLength);

}  // namespace trovana
