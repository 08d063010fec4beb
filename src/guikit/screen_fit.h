#pragma once
// Every dialog fits the screen it opens on: a dialog larger than the screen's free area shows
// its content in a scroll area, with its OK/Cancel row outside it and always in view, and the
// window (with the frame the window manager adds) lies inside that area.

class QDialog;
class QObject;

namespace trovana {

// Fits the dialog to its screen now; `FitDialogsOnShow` does it as each dialog is shown.
void FitDialogToScreen(QDialog* dialog);
// An application-wide watcher: each dialog is fitted as it is shown.
void FitDialogsOnShow();

// The content of a dialog the fit has put into a scroll area (for inspection), or nullptr.
QObject* FittedContent(const QDialog* dialog);

}  // namespace trovana
