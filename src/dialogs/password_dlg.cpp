/*
 * Builds two small dialogs around masked entry fields and hands the typed text back as a plain
 * string. The first takes one password and leaves judging it to the caller. The second takes a
 * password twice, and its accept closes the dialog only when both entries are equal.
 */
#include "dialogs/password_dlg.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <memory>

#include "guikit/message_asker.h"
#include "guikit/ok_cancel_box.h"
#include "guikit/qt_owned.h"

namespace trovana {

namespace {
// The masking affects the display alone; text() still returns what was typed. The accessible name
// tells a screen reader what the field is for.
QLineEdit* MaskedField(QWidget* parent, const QString& name) {
    auto* field = MakeOwned<QLineEdit>(parent);
    field->setEchoMode(QLineEdit::Password);
    field->setAccessibleName(name);
    return field;
}
}  // namespace

CPasswordDlg::CPasswordDlg(const QString& prompt, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Passwort eingeben:"));
    setObjectName(QStringLiteral("CPasswordDlg"));
    auto* layout = MakeOwned<QVBoxLayout>(this);
    prompt_ = MakeOwned<QLabel>(this, prompt);
    prompt_->setObjectName(QStringLiteral("prompt"));
    // With an empty prompt the label is hidden but still exists, so Prompt() can read it and
    // returns an empty string.
    prompt_->setVisible(!prompt.isEmpty());
    layout->addWidget(prompt_);
    field_ = MaskedField(this, QStringLiteral("Passwort"));
    field_->setObjectName(QStringLiteral("password"));
    field_->setAccessibleDescription(prompt);
    prompt_->setBuddy(field_);
    layout->addWidget(field_);
    layout->addWidget(MakeOkCancelBox(this));
    field_->setFocus();
}

QString CPasswordDlg::Password() const {
    return field_->text();
}

QString CPasswordDlg::Prompt() const {
    return prompt_->text();
}

CNewPasswortDlg::CNewPasswortDlg(MessageAsker& ui, QWidget* parent) : QDialog(parent), ui_(ui) {
    setWindowTitle(QStringLiteral("Passwort eingeben:"));
    setObjectName(QStringLiteral("CNewPasswortDlg"));
    auto* layout = MakeOwned<QVBoxLayout>(this);
    auto form = std::make_unique<QFormLayout>();
    first_ = MaskedField(this, QStringLiteral("Neues Passwort"));
    first_->setObjectName(QStringLiteral("first"));
    second_ = MaskedField(this, QStringLiteral("Passwort bestätigen"));
    second_->setObjectName(QStringLiteral("second"));
    form->addRow(QStringLiteral("Neues Passwort eingeben:"), first_);
    form->addRow(QStringLiteral("Passwort bestätigen:"), second_);
    // The unique_ptr owns the form until here; addLayout makes it a child of the outer layout,
    // which deletes it from then on.
    layout->addLayout(form.release());
    layout->addWidget(MakeOkCancelBox(this));
}

// Reading the first field is enough, because after a successful accept the second holds the same
// text.
QString CNewPasswortDlg::Password() const {
    return first_->text();
}

void CNewPasswortDlg::SetTexts(const QString& first, const QString& second) {
    first_->setText(first);
    second_->setText(second);
}

// The comparison is exact, including case: "Abc" and "abc" are refused, while two empty fields
// count as equal. On a difference QDialog::accept isn't reached, so the dialog stays open with
// both texts kept.
void CNewPasswortDlg::accept() {
    if (first_->text() != second_->text()) {
        ui_.Ask(QStringLiteral("Fehler : unterschiedliche Passworte"), QStringLiteral("Error"),
                MsgIcon::Stop, MsgButtons::Ok);
        return;
    }
    QDialog::accept();
}

}  // namespace trovana
