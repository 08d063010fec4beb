#pragma once
// The password dialog (one masked field) and the new-password dialog (entry and confirmation).

#include <QDialog>

class QLineEdit;

namespace trovana {

class MessageAsker;

class CPasswordDlg final : public QDialog {
    Q_OBJECT
  public:
    explicit CPasswordDlg(QWidget* parent = nullptr);
    QString Password() const;

  private:
    QLineEdit* field_;
};

class CNewPasswortDlg final : public QDialog {
    Q_OBJECT
  public:
    // ui: asks when the two texts differ.
    CNewPasswortDlg(MessageAsker& ui, QWidget* parent = nullptr);
    QString Password() const;
    void SetTexts(const QString& first, const QString& second);

  public Q_SLOTS:
    void accept() override;

  private:
    MessageAsker& ui_;
    QLineEdit* first_;
    QLineEdit* second_;
};

}  // namespace trovana
