#pragma once
// The serial port choice: the logical names COM1 to COM75, each with the device it opens on this
// machine, and the USB adapters of /dev/serial/by-id with the name they are mapped to.

#include <QDialog>
#include <QStandardItemModel>
#include <QString>
#include <functional>
#include <vector>

#include "platform/serial_devices.h"

class QComboBox;
class QLabel;

namespace trovana {

// The entry a port name preselects: "COM3" gives 2; -1 when the name gives no number 1..75.
int ComEntryForName(const QString& name);

// What the port choice shows of this machine.
struct SerialPortView {
    // The device a logical name opens (its [SerialPortMap] entry, else /dev/ttyS(n-1));
    // null: /dev/ttyS(n-1).
    std::function<QString(const QString&)> resolve;
    // Whether a port stands behind a device node; null: the platform's check.
    std::function<bool(const QString&)> present;
    // The adapters of /dev/serial/by-id.
    std::vector<platform::SerialAdapter> adapters;
};

class CComPortSelect final : public QDialog {
    Q_OBJECT
  public:
    CComPortSelect(const QString& portName, SerialPortView view, QWidget* parent = nullptr);

    // After OK: "COM%d" with the chosen entry, COM0 when none. An adapter's entry chooses the
    // name it is mapped to.
    QString PortName() const { return result_; }
    // 1..75 for a chosen entry, 0 otherwise.
    int PortNumber() const { return number_; }
    QComboBox* Box() const { return box_; }
    // The list's columns: name, device, whether it is there.
    const QStandardItemModel& Entries() const { return *entries_; }

  public Q_SLOTS:
    void accept() override;

  private:
    void AddRow(const QString& name, const QString& device, bool present, int number);
    void ShowDevice();
    // The entry's port number (1..75); 0 for an adapter mapped to no name.
    int EntryNumber(int index) const;

    QStandardItemModel* entries_;
    QComboBox* box_;
    QLabel* device_;
    SerialPortView view_;
    QString result_;
    int number_ = 0;
};

}  // namespace trovana
