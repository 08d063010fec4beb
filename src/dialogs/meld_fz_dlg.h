#pragma once
// The vehicle number of a log-in or log-out command: the caption asks the question, OK takes a
// number from 0 to 999; there is no cancel button, the close box and Escape cancel.

#include <QDialog>

#include "guikit/message_asker.h"

class QLineEdit;
class QPushButton;

namespace trovana {

inline constexpr int kMeldFzHighest = 999;

class CMeldeFz final : public QDialog {
    Q_OBJECT
  public:
    CMeldeFz(MessageAsker& ui, const QString& question, QWidget* parent = nullptr);

    int VehicleNumber() const { return vehicle_; }
    QLineEdit* Field() const { return edit_; }
    QPushButton* OkButton() const { return ok_; }

  public Q_SLOTS:
    void accept() override;

  private:
    MessageAsker& ui_;
    int vehicle_ = 0;
    QLineEdit* edit_ = nullptr;
    QPushButton* ok_ = nullptr;
};

}  // namespace trovana
