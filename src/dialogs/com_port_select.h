#pragma once
// The serial port choice: the logical names COM1 to COM75, and the serial devices present on
// this machine.

#include <QDialog>
#include <QString>
#include <functional>
#include <vector>

#include "platform/serial_devices.h"

class QComboBox;
class QLabel;

namespace trovana {

// The entry a port name preselects: "COM3" gives 2; -1 when the name gives no number 1..75.
int ComEntryForName(const QString& name);

class CComPortSelect final : public QDialog {
    Q_OBJECT
  public:
    // devices: the serial devices present; resolve: the device node a logical name stands for
    // on this machine (null: the default mapping).
    CComPortSelect(const QString& portName, std::vector<platform::SerialDevice> devices,
                   std::function<QString(const QString&)> resolve, QWidget* parent = nullptr);

    // After OK: "COM%d" with the chosen entry (COM0 when none), or the chosen device's path.
    QString PortName() const { return result_; }
    // 1..75 for a COM entry, 0 otherwise.
    int PortNumber() const { return number_; }
    QComboBox* Box() const { return box_; }

  public Q_SLOTS:
    void accept() override;

  private:
    void ShowDevice();

    QComboBox* box_;
    QLabel* device_;
    std::vector<platform::SerialDevice> devices_;
    std::function<QString(const QString&)> resolve_;
    QString result_;
    int number_ = 0;
};

}  // namespace trovana
