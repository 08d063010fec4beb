/*
 * Asks for one whole number in a single field. The number is stored and the dialog closed only
 * when the text passes the check in accept(), so after Escape vehicle_ still holds the 0 shown at
 * the start.
 */
#include "dialogs/meld_fz_dlg.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/dialog_texts.h"
#include "guikit/qt_owned.h"

namespace trovana {

CMeldeFz::CMeldeFz(MessageAsker& ui, const QString& question, QWidget* parent)
    : QDialog(parent), ui_(ui) {
    setWindowTitle(question);
    auto* layout = MakeOwned<QVBoxLayout>(this);
    edit_ = MakeOwned<QLineEdit>(this, QString::number(vehicle_));
    edit_->setAlignment(Qt::AlignCenter);
    edit_->setAccessibleName(QStringLiteral("Fz. Nummer"));
    edit_->setAccessibleDescription(question);
    layout->addWidget(edit_);
    ok_ = MakeOwned<QPushButton>(this, QStringLiteral("OK"));
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &CMeldeFz::accept);
    layout->addWidget(ok_);
    edit_->setFocus();
    edit_->selectAll();
}

void CMeldeFz::accept() {
    const auto n = ParseInteger(edit_->text());
    // A text that is no integer and a number such as 1000 get different messages; both leave the
    // dialog open with the text selected for retyping.
    if (!n || *n < 0 || *n > kMeldFzHighest) {
        (void)ui_.Ask(n ? RangeMessage(0, kMeldFzHighest) : NotAnIntegerMessage(), QString(),
                      MsgIcon::Exclamation, MsgButtons::Ok);
        edit_->setFocus();
        edit_->selectAll();
        return;
    }
    vehicle_ = static_cast<int>(*n);
    QDialog::accept();
}

}  // namespace trovana
