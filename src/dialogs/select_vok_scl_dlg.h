#pragma once
// "VOK auswählen": the devices of an export, and for the documentation whether each device gets
// a file of its own.

#include <QDialog>
#include <array>
#include <cstdint>
#include <span>

class QCheckBox;
class QListWidget;

namespace trovana {

inline constexpr uint32_t kExportListEnd = 255;
// The selected devices in ascending order, the remaining entries kExportListEnd.
using ExportSelection = std::array<uint32_t, 75>;

// The selection from the ascending row indices of the chosen entries, where row 0 is the lowest
// device: at most `highest` rows are taken.
ExportSelection MakeExportSelection(std::span<const int> rows, int lowest, int highest);

class CSelectVokSclDlg final : public QDialog {
    Q_OBJECT
  public:
    // One entry per device from lowest to highest, none selected; with offerFilePerDevice the
    // check box is enabled and ticked, otherwise disabled and clear.
    CSelectVokSclDlg(bool offerFilePerDevice, int lowest, int highest, QWidget* parent = nullptr);

    // Valid after OK.
    bool FilePerDevice() const { return filePerDevice_; }
    const ExportSelection& Devices() const { return devices_; }

    QListWidget* List() const { return list_; }
    QCheckBox* FilePerDeviceBox() const { return filePerDeviceBox_; }

  public Q_SLOTS:
    void accept() override;
    void SelectAll();
    void DeselectAll();

  private:
    void SelectRange(bool selected);

    int lowest_;
    int highest_;
    QListWidget* list_ = nullptr;
    QCheckBox* filePerDeviceBox_ = nullptr;
    bool filePerDevice_ = false;
    ExportSelection devices_{};
};

}  // namespace trovana
