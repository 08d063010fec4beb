#pragma once
// The OK/Cancel row every dialog ends with: "OK" (the default button) accepts, "Abbrechen"
// rejects.

#include <QDialogButtonBox>

class QDialog;

namespace trovana {

// The box belongs to the dialog; the caller places it in the dialog's layout.
QDialogButtonBox* MakeOkCancelBox(QDialog* dialog);

}  // namespace trovana
