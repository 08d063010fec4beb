#include "views/start_view.h"

#include <QPainter>

#include "guikit/qt_text.h"
#include "text/record_slots.h"

namespace trovana {

CSecView::CSecView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("startScreen"));
    setAccessibleName(QStringLiteral("Startbild"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    setForegroundRole(QPalette::Text);
}

QStringList CSecView::Lines() {
    QStringList lines;
    for (size_t i = 0; i < kOpeningTextSlots; ++i)
        lines << ModuleRecordText("GetOpeningText", kOpeningTextSlots, i);
    return lines;
}

void CSecView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    // One line every 15 units from the top; the font fits that spacing.
    QFont f = font();
    f.setPixelSize(12);
    painter.setFont(f);
    const QFontMetrics metrics(f);
    const QStringList lines = Lines();
    // What a screen reader reads for the drawn lines.
    const QString description = lines.join(QLatin1Char('\n'));
    if (accessibleDescription() != description) setAccessibleDescription(description);
    for (int i = 0; i < lines.size(); ++i)
        painter.drawText(0, 15 * i + metrics.ascent(), lines[i]);
}

}  // namespace trovana
