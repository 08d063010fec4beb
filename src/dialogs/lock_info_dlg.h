#pragma once
// The blocked message: an option that is not possible while the layout view holds changes.

#include <QDialog>

namespace trovana {

class C_dlg_lock_info final : public QDialog {
    Q_OBJECT
  public:
    explicit C_dlg_lock_info(QWidget* parent = nullptr);
};

}  // namespace trovana
