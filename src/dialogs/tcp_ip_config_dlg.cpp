/*
 * Shows one check box for ending the TCP/IP connection automatically and reports its state;
 * nothing is stored or applied here.
 */
#include "dialogs/tcp_ip_config_dlg.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QVBoxLayout>

#include "guikit/ok_cancel_box.h"
#include "guikit/qt_owned.h"

namespace trovana {

CTcpIpConfigDlg::CTcpIpConfigDlg(bool autoDisconnect, bool editable, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("TCP/IP IKB Einstellungen"));
    auto* layout = MakeOwned<QVBoxLayout>(this);
    auto* group = MakeOwned<QGroupBox>(this, QStringLiteral("TCP/IP Verbindung "));
    auto* inner = MakeOwned<QVBoxLayout>(group);
    box_ = MakeOwned<QCheckBox>(group, QStringLiteral("TCP/IP Verbindung automatisch beenden"));
    box_->setChecked(autoDisconnect);
    // Disabling the box does not change its tick, so when it is not editable AutoDisconnect()
    // returns the value passed in.
    box_->setEnabled(editable);
    inner->addWidget(box_);
    layout->addWidget(group);
    layout->addWidget(MakeOkCancelBox(this));
}

bool CTcpIpConfigDlg::AutoDisconnect() const {
    return box_->isChecked();
}

}  // namespace trovana
