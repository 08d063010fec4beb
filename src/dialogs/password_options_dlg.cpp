/*
 * Lets the user set the passwords and full-access times of two administrator levels, and hands the
 * outcome back as a copy of the preset with the changes applied. Each level has a Group that pairs
 * its two fields with a change flag and the typed text, and the button handlers update these
 * together. Nothing reaches result_ until accept() has passed the fields through
 * CheckPasswordOptions, so before OK Result() still returns the preset. A refused check shows a
 * message and leaves the dialog open.
 */
#include "dialogs/password_options_dlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/dialog_texts.h"
#include "dialogs/password_dlg.h"
#include "guikit/ok_cancel_box.h"
#include "guikit/qt_owned.h"
#include "guikit/qt_text.h"

namespace trovana {

namespace {
// Stands for a stored password; only the change flags say whether it was replaced.
const QString kPlaceholder = QStringLiteral("\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022");
}  // namespace

// The checks run in a fixed order and stop at the first failure, so a user password without an
// admin one is reported before a bad time. The two output values are written only when the checks
// have passed; on an error the caller's variables stay as they were.
PasswordOptionsError CheckPasswordOptions(bool adminFilled, bool userFilled,
                                          const QString& adminTime, const QString& userTime,
                                          uint32_t& adminMinutes, uint32_t& userMinutes) {
    if (userFilled && !adminFilled) return PasswordOptionsError::UserWithoutAdmin;
    const auto a = ParseInteger(adminTime);
    // Both ends are allowed: "1" and "1000" pass, while "0", "1001" and text that ParseInteger
    // cannot read are refused.
    if (!a || *a < 1 || *a > 1000) return PasswordOptionsError::AdminTimeRange;
    const auto u = ParseInteger(userTime);
    // Unlike the admin time, 0 is accepted here. The upper bound keeps the cast below from cutting
    // off high bits.
    if (!u || *u < 0 || *u > static_cast<qint64>(UINT32_MAX))
        return PasswordOptionsError::UserTimeNotUnsigned;
    adminMinutes = static_cast<uint32_t>(*a);
    userMinutes = static_cast<uint32_t>(*u);
    return PasswordOptionsError::None;
}

CPasswordOptionsDlg::CPasswordOptionsDlg(MessageAsker& ui, const PasswordOptions& preset,
                                         QWidget* parent)
    : QDialog(parent), ui_(ui), result_(preset) {
    setWindowTitle(QStringLiteral("Einstellung Passwort"));
    setObjectName(QStringLiteral("CPasswordOptionsDlg"));
    auto* layout = MakeOwned<QVBoxLayout>(this);
    layout->addWidget(MakeGroup(admin_, QStringLiteral("Administrator"),
                                QStringLiteral("Zeit für Vollzugriff:"), true));
    layout->addWidget(MakeGroup(user_, QStringLiteral("Eingeschränkte Administratorenrechte"),
                                QStringLiteral("Zeit für Vollzugriff:"), false));
    // The fields exist only once MakeGroup has filled the groups. A password that is already set
    // shows as eight bullets, which makes the field non-empty and lets accept() count it as filled
    // without knowing the password.
    admin_.password->setText(preset.adminSet ? kPlaceholder : QString());
    user_.password->setText(preset.userSet ? kPlaceholder : QString());
    admin_.time->setText(QString::number(preset.adminMinutes));
    user_.time->setText(QString::number(preset.userMinutes));

    layout->addWidget(MakeOkCancelBox(this));
}

QWidget* CPasswordOptionsDlg::MakeGroup(Group& group, const QString& title,
                                        const QString& timeLabel, bool admin) {
    auto* box = MakeOwned<QGroupBox>(this, title);
    auto* grid = MakeOwned<QGridLayout>(box);
    group.password = MakeOwned<QLineEdit>(box);
    // The user can neither type into the field nor focus it, so after construction its text
    // changes only through ChangePassword and ResetPassword, which keep the change flag in step
    // with it.
    group.password->setReadOnly(true);
    group.password->setFocusPolicy(Qt::NoFocus);
    group.password->setEchoMode(QLineEdit::Password);
    group.password->setObjectName(admin ? QStringLiteral("adminPassword")
                                        : QStringLiteral("userPassword"));
    group.password->setAccessibleName(title + QStringLiteral(" Passwort"));
    group.time = MakeOwned<QLineEdit>(box);
    group.time->setObjectName(admin ? QStringLiteral("adminTime") : QStringLiteral("userTime"));
    group.time->setAccessibleName(title + QStringLiteral(" Zeit"));
    auto* change = MakeOwned<QPushButton>(box, QStringLiteral("Passwort ändern"));
    auto* reset = MakeOwned<QPushButton>(box, QStringLiteral("Passwort zurücksetzen"));
    // Buttons in a QDialog are auto-default unless told otherwise; without this, Enter in a time
    // field could press one of these two.
    change->setAutoDefault(false);
    reset->setAutoDefault(false);
    grid->addWidget(MakeOwned<QLabel>(box, QStringLiteral("Passwort:")), 0, 0);
    grid->addWidget(group.password, 0, 1, 1, 2);
    grid->addWidget(MakeOwned<QLabel>(box, timeLabel), 1, 0);
    grid->addWidget(group.time, 1, 1);
    grid->addWidget(MakeOwned<QLabel>(box, QStringLiteral("min")), 1, 2);
    grid->addWidget(change, 2, 1);
    grid->addWidget(reset, 2, 2);
    connect(change, &QPushButton::clicked, this, [this, admin] { AskNewPassword(admin); });
    connect(reset, &QPushButton::clicked, this, [this, admin] { ResetPassword(admin); });
    return box;
}

void CPasswordOptionsDlg::AskNewPassword(bool admin) {
    CNewPasswortDlg dialog(ui_, this);
    // Cancelling leaves the group untouched, including an earlier change that still waits for OK.
    if (dialog.exec() != QDialog::Accepted) return;
    ChangePassword(admin, dialog.Password());
}

void CPasswordOptionsDlg::ChangePassword(bool admin, const QString& password) {
    Group& g = admin ? admin_ : user_;
    g.typed = password;
    // An empty new password means the same as a reset, so Change::New comes only with a non-empty
    // text.
    g.change = password.isEmpty() ? PasswordOptions::Change::Clear : PasswordOptions::Change::New;
    g.password->setText(password);
}

// Emptying the field also makes it count as not filled. Resetting the administrator while a user
// password remains therefore ends in UserWithoutAdmin on OK.
void CPasswordOptionsDlg::ResetPassword(bool admin) {
    Group& g = admin ? admin_ : user_;
    g.typed.clear();
    g.change = PasswordOptions::Change::Clear;
    g.password->clear();
}

void CPasswordOptionsDlg::SetTimes(const QString& admin, const QString& user) {
    admin_.time->setText(admin);
    user_.time->setText(user);
}

void CPasswordOptionsDlg::accept() {
    uint32_t adminMinutes = 0, userMinutes = 0;
    switch (CheckPasswordOptions(!admin_.password->text().isEmpty(),
                                 !user_.password->text().isEmpty(), admin_.time->text(),
                                 user_.time->text(), adminMinutes, userMinutes)) {
        case PasswordOptionsError::UserWithoutAdmin:
            ui_.Ask(ModuleText("GetTextErrorPassword", 1), QStringLiteral("Error"), MsgIcon::Stop,
                    MsgButtons::Ok);
            return;
        case PasswordOptionsError::AdminTimeRange:
            ui_.Ask(RangeMessage(1, 1000), QString(), MsgIcon::Exclamation, MsgButtons::Ok);
            admin_.time->setFocus();
            admin_.time->selectAll();
            return;
        case PasswordOptionsError::UserTimeNotUnsigned:
            ui_.Ask(NotAnUnsignedMessage(), QString(), MsgIcon::Exclamation, MsgButtons::Ok);
            user_.time->setFocus();
            user_.time->selectAll();
            return;
        case PasswordOptionsError::None:
            break;
    }
    // Reached only with both times valid. The typed texts are empty unless the flag is New, so a
    // reader of the result needs the change flags to tell Keep from Clear; adminSet and userSet
    // still hold the preset's values.
    result_.adminMinutes = adminMinutes;
    result_.userMinutes = userMinutes;
    result_.admin = admin_.change;
    result_.user = user_.change;
    result_.newAdmin = admin_.typed.toStdString();
    result_.newUser = user_.typed.toStdString();
    QDialog::accept();
}

}  // namespace trovana
