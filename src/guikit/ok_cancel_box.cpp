/*
 * Builds a dialog's closing button row and ties its signals to the dialog's accept and reject
 * slots.
 */
#include "guikit/ok_cancel_box.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

#include "guikit/qt_owned.h"

namespace trovana {

QDialogButtonBox* MakeOkCancelBox(QDialog* dialog) {
    auto* buttons = MakeOwned<QDialogButtonBox>(dialog);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    // The box emits accepted for a button of AcceptRole, so the role, not the caption, decides the
    // outcome.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

}  // namespace trovana
