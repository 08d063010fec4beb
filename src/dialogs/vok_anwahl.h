#pragma once
// The device selection ("Vok Adresse"): an editable list of the project's device numbers.

#include <QDialog>

class QComboBox;

namespace trovana {

// The number a typed text stands for: leading blanks, a sign and digits; from 4 on only the
// first two characters count ("123" is 12).
int ReadTypedDeviceNumber(const QString& text);

class CVokAnwahl final : public QDialog {
    Q_OBJECT
  public:
    explicit CVokAnwahl(QWidget* parent = nullptr);

    void SetRange(int lowest, int highest);
    void SetDevice(int device) { device_ = device; }
    int Device() const { return device_; }
    // Fills the list; called when the dialog opens.
    void Prepare();
    QComboBox* Box() const { return box_; }

  public Q_SLOTS:
    void accept() override;
    int exec() override;

  private:
    bool InRange(int n) const { return n >= lowest_ && n <= highest_; }

    QComboBox* box_;
    int device_ = 0;
    int lowest_ = 0;
    int highest_ = 0;
};

}  // namespace trovana
