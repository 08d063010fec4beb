#pragma once
// "TCP/IP IKB Einstellungen": the automatic disconnection of the UDP connection after the first
// synchronisation report. The caller applies the choice after OK.

#include <QDialog>

class QCheckBox;

namespace trovana {

class CTcpIpConfigDlg final : public QDialog {
    Q_OBJECT
  public:
    // editable: the access check granted administrator access.
    CTcpIpConfigDlg(bool autoDisconnect, bool editable, QWidget* parent = nullptr);
    bool AutoDisconnect() const;
    QCheckBox* Box() const { return box_; }

  private:
    QCheckBox* box_ = nullptr;
};

}  // namespace trovana
