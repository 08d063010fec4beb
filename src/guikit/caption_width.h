#pragma once
// A dialog wide enough for its caption in the title bar, which window managers cut otherwise.

class QWidget;

namespace trovana {

// The smallest width at which the window's title shows whole beside the title bar's icon and
// buttons, at the window's font in bold.
int CaptionWidth(const QWidget& window);

// Raises the window's minimum width to CaptionWidth (it never lowers it).
void KeepCaptionWhole(QWidget& window);

}  // namespace trovana
