#pragma once
// The table status view: every table of the project for one device and one vehicle type in
// three lists, with mode and the PC and device checksums side by side; from here tables are
// opened in the editor, copied onto each other, and their mode is chosen. The lists are
// snapshots, refilled when the tables or the device's checksums change.

#include <QWidget>
#include <array>
#include <memory>

#include "model/table_paste.h"
#include "model/table_status.h"
#include "views/table_status_host.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace trovana {

class CListControlType1;
class CTrovana3Doc;
class ModelEvents;
class OperatorSession;
class TableStatusModel;

class CTabelleStatus final : public QWidget {
    Q_OBJECT
  public:
    CTabelleStatus(CTrovana3Doc& doc, OperatorSession& session, ModelEvents& events,
                   std::unique_ptr<TableStatusHost> host, QWidget* parent = nullptr);
    ~CTabelleStatus() override;

    // The view's update: labels and the vehicle-type choice every time; with `refill` also the
    // device choice and the three lists, for `device` (0: the selected device).
    void OnUpdate(bool refill, int device);

    CListControlType1* List(StatusList list) const;
    TableStatusModel* Model(StatusList list) const;
    QComboBox* DeviceChoice() const { return deviceChoice_; }
    QComboBox* VehicleTypeChoice() const { return vehicleTypeChoice_; }
    QPushButton* EditButton() const { return editButton_; }
    QPushButton* CopyButton() const { return copyButton_; }
    QPushButton* PasteButton() const { return pasteButton_; }
    QPushButton* HelpButton() const { return helpButton_; }
    QPushButton* CompareButton() const { return compareButton_; }
    unsigned ShownDevice() const { return shownDevice_; }
    const CopiedTable& Copied() const { return copied_; }

    // The buttons' commands, on the selected row.
    void OpenSelectedTable();
    void CopySelectedTable();
    void PasteOntoSelectedTable();
    // A row whose checksums differ: its table beside the device's copy.
    void CompareSelectedTable();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct ListParts {
        CListControlType1* list = nullptr;
        TableStatusModel* model = nullptr;
        QGroupBox* group = nullptr;
        QLabel* typeLabel = nullptr;
        QLabel* typeValue = nullptr;
        QLabel* lengthLabel = nullptr;
        QLabel* lengthValue = nullptr;
    };
    struct Selection {
        bool any = false;
        StatusList list = StatusList::Global;
        int row = 0;
    };

    void BuildLists();
    void BuildButtons();
    ListParts& Parts(StatusList list) { return lists_[static_cast<size_t>(list)]; }
    void SetLabels();
    void FillVehicleTypeChoice();
    void FillDeviceChoice();
    void ChooseEntry(QComboBox* box, int value);
    void FillLists(unsigned device);
    void FillVehicleTypeList();
    void RefreshChecksums(int device);
    void RowChosen(StatusList list, int row);
    void ModeCellClicked(StatusList list, int row);
    void ModeChosen(StatusList list, int row, int entry);
    void DeviceChosen();
    void ButtonsForSelection();
    void CompareButtonForSelection();
    void ShowCopied();
    void FocusSelectedList();
    int ChoiceValue(const QComboBox* box) const;

    CTrovana3Doc& doc_;
    OperatorSession& session_;
    ModelEvents& events_;
    std::unique_ptr<TableStatusHost> host_;
    std::array<ListParts, 3> lists_{};
    QLabel* deviceLabel_ = nullptr;
    QComboBox* deviceChoice_ = nullptr;
    QLabel* vehicleTypeLabel_ = nullptr;
    QComboBox* vehicleTypeChoice_ = nullptr;
    QPushButton* editButton_ = nullptr;
    QPushButton* copyButton_ = nullptr;
    QPushButton* pasteButton_ = nullptr;
    QPushButton* helpButton_ = nullptr;
    QPushButton* compareButton_ = nullptr;
    QGroupBox* copiedGroup_ = nullptr;
    std::array<QLabel*, 3> copiedLabels_{};
    std::array<QLabel*, 3> copiedValues_{};

    Selection selection_;
    unsigned shownDevice_ = 0;
    unsigned vehicleType_ = 0;       // the vehicle type of the last update
    unsigned shownVehicleType_ = 0;  // the vehicle type the vehicle-type list shows
    CopiedTable copied_;
    bool filling_ = false;
};

}  // namespace trovana
