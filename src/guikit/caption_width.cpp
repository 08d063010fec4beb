#include "guikit/caption_width.h"

#include <QFontMetrics>
#include <QWidget>
#include <algorithm>

namespace trovana {

int CaptionWidth(const QWidget& window) {
    QFont bold = window.font();
    bold.setBold(true);
    const QFontMetrics title(bold);
    // The title bar's icon and buttons take about twenty characters' room.
    return title.horizontalAdvance(window.windowTitle()) + 20 * title.averageCharWidth();
}

void KeepCaptionWhole(QWidget& window) {
    window.setMinimumWidth(std::max(window.minimumWidth(), CaptionWidth(window)));
}

}  // namespace trovana
