#pragma once
// The password settings: the administrator's and the restricted level's password and time.

#include <QDialog>

#include "dialogs/password_options.h"
#include "guikit/message_asker.h"

class QLineEdit;

namespace trovana {

enum class PasswordOptionsError { None, UserWithoutAdmin, AdminTimeRange, UserTimeNotUnsigned };

// The check of OK. adminFilled/userFilled: the password field holds a password.
PasswordOptionsError CheckPasswordOptions(bool adminFilled, bool userFilled,
                                          const QString& adminTime, const QString& userTime,
                                          uint32_t& adminMinutes, uint32_t& userMinutes);

class CPasswordOptionsDlg final : public QDialog {
    Q_OBJECT
  public:
    // ui: asks when a value is refused.
    CPasswordOptionsDlg(MessageAsker& ui, const PasswordOptions& preset, QWidget* parent = nullptr);
    // After OK.
    PasswordOptions Result() const { return result_; }

    // The group's "Passwort ändern" with the new password already confirmed.
    void ChangePassword(bool admin, const QString& password);
    void ResetPassword(bool admin);
    void SetTimes(const QString& admin, const QString& user);

  public Q_SLOTS:
    void accept() override;

  private:
    struct Group {
        QLineEdit* password = nullptr;
        QLineEdit* time = nullptr;
        PasswordOptions::Change change = PasswordOptions::Change::Keep;
        QString typed;
    };
    QWidget* MakeGroup(Group& group, const QString& title, const QString& timeLabel, bool admin);
    void AskNewPassword(bool admin);

    MessageAsker& ui_;
    Group admin_;
    Group user_;
    PasswordOptions result_;
};

}  // namespace trovana
