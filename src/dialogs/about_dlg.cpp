/*
 * Shows the program's name and version beside a small looping animation of a carrier on a rail. A
 * timer in RailAnimation advances a frame counter and requests a repaint; paintEvent computes the
 * whole picture from that counter and the widget's size. Nothing else is kept between frames, so
 * extra repaints do not speed the motion up.
 */
#include "dialogs/about_dlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "guikit/qt_owned.h"

namespace trovana {

namespace {
// At 40 ms per frame one loop takes 4.8 seconds.
constexpr int kFrames = 120;
}

RailAnimation::RailAnimation(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("aboutAnimation"));
    setAccessibleName(QStringLiteral("Animation: Fahrzeug an der Schiene"));
    setMinimumSize(sizeHint());
    timer_.setInterval(40);
    connect(&timer_, &QTimer::timeout, this, [this] {
        frame_ = (frame_ + 1) % kFrames;
        update();
    });
}

void RailAnimation::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The timer runs only between show and hide, so a hidden dialog causes no repaints.
    timer_.start();
}

void RailAnimation::hideEvent(QHideEvent* event) {
    timer_.stop();
    QWidget::hideEvent(event);
}

void RailAnimation::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette pal = palette();
    const QRectF r = rect().adjusted(4, 4, -4, -4);
    const qreal railY = r.top() + r.height() * 0.22;
    // The rail with its hangers.
    p.setPen(QPen(pal.color(QPalette::Mid), 1.5));
    for (qreal x = r.left() + 12; x < r.right(); x += 40)
        p.drawLine(QPointF(x, r.top()), QPointF(x, railY));
    p.setPen(QPen(pal.color(QPalette::WindowText), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(r.left(), railY), QPointF(r.right(), railY));

    // The carrier runs along the rail and comes back in from the left.
    const qreal w = 46;
    const qreal span = r.width() + w;
    // Frame 0 puts the carrier just outside the left edge, and frame 120 would put it just outside
    // the right one, so the wrap is not seen. With r 300 wide the span is 346, and frame 60 gives
    // r.left() + 127. The product is floating point, so the division does not truncate.
    const qreal x = r.left() - w + span * frame_ / kFrames;
    p.save();
    // Cuts off the part of the carrier that lies beyond the edges; restore lifts the clip again.
    p.setClipRect(r);
    const QColor body(0, 120, 200);
    p.setPen(Qt::NoPen);
    p.setBrush(pal.color(QPalette::WindowText));
    p.drawEllipse(QPointF(x + 12, railY), 4, 4);
    p.drawEllipse(QPointF(x + w - 12, railY), 4, 4);
    p.setPen(QPen(pal.color(QPalette::WindowText), 2));
    p.drawLine(QPointF(x + 12, railY), QPointF(x + 18, railY + 12));
    p.drawLine(QPointF(x + w - 12, railY), QPointF(x + w - 18, railY + 12));
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    p.drawRoundedRect(QRectF(x, railY + 12, w, 14), 3, 3);
    // Its load swings gently as it moves.
    const qreal swing =
        3.0 * ((frame_ % 30) < 15 ? (frame_ % 15) / 15.0 : 1 - (frame_ % 15) / 15.0);
    // The swing rises and falls evenly over 30 frames: frame 5 shifts the load by 1 pixel, frame
    // 15 by 3 and frame 20 by 2. Since 120 is a multiple of 30, it does not jump when the loop
    // restarts.
    p.setBrush(QColor(230, 150, 30));
    p.drawRect(QRectF(x + 8 + swing, railY + 30, w - 16, r.bottom() - railY - 30));
    p.restore();
}

CDialogAbout::CDialogAbout(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Info über Trovana"));
    setObjectName(QStringLiteral("CDialogAbout"));
    auto* layout = MakeOwned<QVBoxLayout>(this);
    // The row has no parent yet, so the unique_ptr owns it until addLayout takes it over through
    // release().
    auto row = std::make_unique<QHBoxLayout>();
    row->addWidget(MakeOwned<RailAnimation>(this));
    auto* name = MakeOwned<QLabel>(this, QStringLiteral("<b>Trovana</b> Version %1<br>"
                                                        "Quarnel software")
                                             .arg(QLatin1String(kProgramVersion)));
    name->setObjectName(QStringLiteral("programName"));
    name->setTextFormat(Qt::RichText);
    row->addWidget(name);
    layout->addLayout(row.release());
    auto* buttons = MakeOwned<QDialogButtonBox>(this);
    // Being the default button, OK also answers the Enter key; its accept role triggers the
    // `accepted` signal that closes the dialog.
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

}  // namespace trovana
