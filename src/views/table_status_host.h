#pragma once
// What the table status view asks of the window around it: the access check, the questions and
// messages, the parameter table editor, the layout table view and the help.

#include <cstdint>

#include "guikit/message_asker.h"

namespace trovana {

class TableStatusHost : public MessageAsker {
  public:
    // The main window's access check (it may ask for a password): 1 when the caller may go on.
    virtual int CheckAccess(int level) = 0;
    // Runs the parameter table editor on stored table n, shown by value type `type`; returns when
    // it has closed.
    virtual void EditTable(unsigned n, uint8_t type) = 0;
    // As the command that shows the layout table view of the selected device.
    virtual void ShowLayoutView() = 0;
    // The help of the status view.
    virtual void ShowHelp() = 0;
    // Shows stored table n beside device `device`'s copy of it ("Vergleichen"); returns when
    // that window has closed. A host without it offers nothing.
    virtual void CompareTable(uint16_t n, unsigned device) {
        (void)n;
        (void)device;
    }
};

}  // namespace trovana
