#pragma once
// "VokLog": how the device log starts. "Neues Logfile ?" Ja empties "VokLog.log" first, Nein
// appends to it; "Online Visualisierung" also shows the records on the message console.

#include <QDialog>

class QCheckBox;
class QRadioButton;

namespace trovana {

class CVokLogDlg final : public QDialog {
    Q_OBJECT
  public:
    explicit CVokLogDlg(QWidget* parent = nullptr);

    bool NewFile() const;
    bool Visualise() const;

    QRadioButton* YesButton() const { return yes_; }
    QRadioButton* NoButton() const { return no_; }
    QCheckBox* VisualiseBox() const { return visualise_; }

  private:
    QRadioButton* yes_ = nullptr;
    QRadioButton* no_ = nullptr;
    QCheckBox* visualise_ = nullptr;
};

}  // namespace trovana
