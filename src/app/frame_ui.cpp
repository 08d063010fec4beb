/*
 * Passes the core's Windows-1252 message boxes on to Ask as QStrings, an empty caption becoming a
 * null one.
 */
#include "app/frame_ui.h"

#include "guikit/qt_text.h"

namespace trovana {

MsgAnswer FrameUi::MessageBox(const std::string& text, const std::string& caption, MsgIcon icon,
                              MsgButtons buttons) {
    return Ask(FromCp1252(text), caption.empty() ? QString() : FromCp1252(caption), icon, buttons);
}

}  // namespace trovana
