#pragma once
// The password dialog (one masked field) and the new-password dialog (entry and confirmation).

#include <QDialog>

class QLabel;
class QLineEdit;

namespace trovana {

class MessageAsker;

class CPasswordDlg final : public QDialog {
    Q_OBJECT
  public:
    // prompt: which password is asked for, and for which command.
    explicit CPasswordDlg(const QString& prompt = QString(), QWidget* parent = nullptr);
    QString Password() const;
    QString Prompt() const;

  private:
    QLabel* prompt_;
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
