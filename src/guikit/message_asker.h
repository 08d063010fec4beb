#pragma once
// What a dialog asks a person while it is open: a message box with Qt texts. The main window's
// FrameUi answers it with Qt message boxes; widget tests answer from a script.

#include <QString>

#include "model/user_interface.h"

namespace trovana {

// A caption that is empty on purpose; a null caption stands for the program name.
inline const QString kEmptyCaption = QStringLiteral("");

class MessageAsker {
  public:
    virtual ~MessageAsker() = default;
    // caption null: the program name; kEmptyCaption: no caption at all.
    virtual MsgAnswer Ask(const QString& text, const QString& caption, MsgIcon icon,
                          MsgButtons buttons) = 0;
};

}  // namespace trovana
