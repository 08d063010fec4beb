#pragma once
// What the layout table view asks of the window around it: the access check, the questions and
// warnings, the flags dialog and the help.

#include <QString>
#include <optional>

#include "guikit/message_asker.h"

class QWidget;

namespace trovana {

class AnlageTabelleHost : public MessageAsker {
  public:
    // The main window's access check (it may ask for a password): 1 when the caller may go on.
    virtual int CheckAccess(int level) = 0;
    // The flags dialog on a flags cell's text, centred over `parent`; the text it hands back.
    virtual QString EditFlags(const QString& flagsText, QWidget* parent) = 0;
    // The help of the layout view.
    virtual void ShowHelp() = 0;
};

}  // namespace trovana
