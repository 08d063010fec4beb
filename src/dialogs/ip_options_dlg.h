#pragma once
// The IKB address list edited row by row ("Ikb Ip Adressen") and its single address dialog
// ("IP Adresse"), opened from the project settings.

#include <QDialog>
#include <QStandardItemModel>
#include <array>
#include <functional>
#include <optional>

#include "guikit/list_ctrl_basis.h"
#include "guikit/message_asker.h"
#include "model/ikb_addr_list.h"

class QLineEdit;

namespace trovana {

struct IkbRow {
    int device = 0;
    uint32_t address = 0;
};

class CIPAddrDlg final : public QDialog {
    Q_OBJECT
  public:
    CIPAddrDlg(MessageAsker& ui, IkbRow preset, QWidget* parent = nullptr);
    IkbRow Result() const { return result_; }
    QLineEdit* DeviceField() const { return device_; }
    QLineEdit* Octet(size_t i) const { return octets_[i]; }

  public Q_SLOTS:
    void accept() override;

  private:
    MessageAsker& ui_;
    QLineEdit* device_ = nullptr;
    std::array<QLineEdit*, 4> octets_{};
    IkbRow result_;
};

class CIpOptionsDlg final : public QDialog {
    Q_OBJECT
  public:
    // Runs the single address dialog; the scripted tests answer it themselves.
    using AddressAsker = std::function<std::optional<IkbRow>(IkbRow preset)>;
    CIpOptionsDlg(MessageAsker& ui, CIkbAddrList& list, uint32_t port, QWidget* parent = nullptr);
    void SetAddressAsker(AddressAsker asker) { askAddress_ = std::move(asker); }
    uint32_t Port() const { return port_; }
    CListCtrlBasis& List() { return *list_; }
    QLineEdit* PortField() const { return portField_; }

    void AddRow();
    void ChangeRow(int row);
    void DeleteRow(int row);

  public Q_SLOTS:
    void accept() override;

  private:
    void SetRow(int row, IkbRow r);
    IkbRow Row(int row) const;

    MessageAsker& ui_;
    CIkbAddrList& addresses_;
    uint32_t port_;
    QStandardItemModel model_;
    CListCtrlBasis* list_ = nullptr;
    QLineEdit* portField_ = nullptr;
    AddressAsker askAddress_;
};

}  // namespace trovana
