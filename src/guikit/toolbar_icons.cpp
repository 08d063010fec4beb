/*
 * Draws numbered pictures as vector shapes and serves them to Qt as icons, so each one is painted
 * afresh for the size requested. DrawnIcon wraps a number in an engine whose paint calls
 * DrawImage; that maps the target onto the drawing grid and hands over to Draw, which picks the
 * shapes by number. For a disabled picture DrawImage first calls itself on an offscreen image and
 * then turns the pixels grey. The shape helpers leave their pen and brush set on the painter, so
 * each drawing step sets what it needs, and DrawImage saves and restores the caller's state around
 * it all.
 */
#include "guikit/toolbar_icons.h"

#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <memory>

namespace trovana {

namespace {

// Every image is drawn on a 24 x 24 grid with the same outline and palette.
struct Ink {
    // These defaults are the palette in use: DrawImage passes a fresh Ink{} for each drawing, so a
    // changed value reaches every shape that reads the field. Some shapes use their own literal
    // colours instead.
    QColor outline{40, 44, 52};
    QColor paper{250, 250, 250};
    QColor blue{40, 110, 200};
    QColor yellow{240, 190, 60};
    QColor green{30, 150, 60};
    QColor red{210, 40, 40};
    QColor grey{150, 154, 160};
};

// The width is in grid units and scales with the picture: 1.6 becomes 3.2 pixels when the grid is
// stretched to 48 pixels.
QPen Outline(const Ink& ink, qreal width = 1.6) {
    return QPen(ink.outline, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void Page(QPainter& p, const Ink& ink) {
    QPainterPath page;
    page.moveTo(5, 2.5);
    page.lineTo(14.5, 2.5);
    page.lineTo(19, 7);
    page.lineTo(19, 21.5);
    page.lineTo(5, 21.5);
    page.closeSubpath();
    p.setPen(Outline(ink));
    p.setBrush(ink.paper);
    p.drawPath(page);
    p.setBrush(Qt::NoBrush);
    // Runs down and then right between the two ends of the cut corner, which turns the cut into a
    // folded flap.
    p.drawPolyline(QPolygonF({QPointF(14.5, 2.5), QPointF(14.5, 7), QPointF(19, 7)}));
}

// Must be drawn after the base picture, because it covers its lower right corner. The disc spans
// 11.5 to 22.5 both ways, leaving room for its rim inside the grid. The flag chooses between a
// diagonal cross and a plus sign.
void Badge(QPainter& p, const Ink& ink, const QColor& colour, bool cross) {
    p.setPen(QPen(Qt::white, 1.2));
    p.setBrush(colour);
    p.drawEllipse(QPointF(17, 17), 5.5, 5.5);
    p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
    if (cross) {
        p.drawLine(QPointF(14.6, 14.6), QPointF(19.4, 19.4));
        p.drawLine(QPointF(19.4, 14.6), QPointF(14.6, 19.4));
    } else {
        p.drawLine(QPointF(17, 14), QPointF(17, 20));
        p.drawLine(QPointF(14, 17), QPointF(20, 17));
    }
    (void)ink;
}

// Stays within y 15 to 22, so that Arrow, which ends at 13.5, fits above it without overlap.
void Device(QPainter& p, const Ink& ink) {
    // A Vok device: a box with its status lamps.
    p.setPen(Outline(ink));
    p.setBrush(QColor(220, 224, 230));
    p.drawRoundedRect(QRectF(3, 15, 18, 7), 1.5, 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(ink.green);
    p.drawEllipse(QPointF(7, 18.5), 1.3, 1.3);
    p.setBrush(ink.yellow);
    p.drawEllipse(QPointF(11, 18.5), 1.3, 1.3);
}

// With down set the tip is at y 13.5, just above the device box; otherwise it is at y 2 and points
// away from it. The on flag changes only the fill, so both states keep the same silhouette.
void Arrow(QPainter& p, const Ink& ink, bool down, bool on) {
    QPainterPath a;
    if (down) {
        a.moveTo(9, 2);
        a.lineTo(15, 2);
        a.lineTo(15, 7);
        a.lineTo(19, 7);
        a.lineTo(12, 13.5);
        a.lineTo(5, 7);
        a.lineTo(9, 7);
    } else {
        a.moveTo(9, 13.5);
        a.lineTo(15, 13.5);
        a.lineTo(15, 8.5);
        a.lineTo(19, 8.5);
        a.lineTo(12, 2);
        a.lineTo(5, 8.5);
        a.lineTo(9, 8.5);
    }
    // Adds the remaining side of the shaft, from the last point back to the first.
    a.closeSubpath();
    p.setPen(Outline(ink, 1.3));
    p.setBrush(on ? ink.green : ink.paper);
    p.drawPath(a);
}

void Plug(QPainter& p, const Ink& ink, bool connected) {
    const QColor cable = connected ? ink.green : ink.red;
    p.setPen(QPen(cable, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(1.5, 12), QPointF(6, 12));
    p.drawLine(QPointF(18, 12), QPointF(22.5, 12));
    p.setPen(Outline(ink));
    p.setBrush(ink.grey);
    // Half the gap is taken from each half's inner side, so the outer edges stay at 6 and 18 where
    // the cables end. Unconnected, the plug body ends at 9.5, its pins at 11.5 and the socket
    // starts at 14.5, which leaves 3 units open. Connected, the pins end at 13, exactly where the
    // socket starts.
    const qreal gap = connected ? 0 : 3;
    // Plug on the left with its pins, socket on the right.
    p.drawRoundedRect(QRectF(6, 7.5, 5 - gap / 2, 9), 1.2, 1.2);
    p.setPen(QPen(ink.outline, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(11 - gap / 2, 10), QPointF(13 - gap / 2, 10));
    p.drawLine(QPointF(11 - gap / 2, 14), QPointF(13 - gap / 2, 14));
    p.setPen(Outline(ink));
    p.setBrush(QColor(220, 224, 230));
    p.drawRoundedRect(QRectF(13 + gap / 2, 7, 5 - gap / 2, 10), 1.2, 1.2);
    if (!connected) {
        p.setPen(QPen(ink.red, 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10.5, 3), QPointF(13.5, 6));
        p.drawLine(QPointF(13.5, 3), QPointF(10.5, 6));
    }
}

// Expects a painter already scaled to the grid. Later shapes cover earlier ones, so the order
// within a case is part of the picture.
void Draw(QPainter& p, int image, const Ink& ink) {
    switch (image) {
        case kImageNew:
            Page(p, ink);
            Badge(p, ink, ink.green, false);
            break;
        case kImageOpen: {
            p.setPen(Outline(ink));
            p.setBrush(QColor(205, 160, 50));
            // The path is left open: Qt still fills it as if closed, but strokes no line along the
            // missing side. The front flap painted next hides that diagonal edge.
            p.drawPath([] {
                QPainterPath back;
                back.moveTo(2.5, 19.5);
                back.lineTo(2.5, 5);
                back.lineTo(8.5, 5);
                back.lineTo(10.5, 7);
                back.lineTo(18.5, 7);
                back.lineTo(18.5, 10);
                return back;
            }());
            QPainterPath front;
            front.moveTo(2.5, 19.5);
            front.lineTo(6, 10);
            front.lineTo(22, 10);
            front.lineTo(18.5, 19.5);
            front.closeSubpath();
            p.setBrush(ink.yellow);
            p.drawPath(front);
            break;
        }
        case kImageSave:
            p.setPen(Outline(ink));
            p.setBrush(ink.blue);
            p.drawRoundedRect(QRectF(3, 3, 18, 18), 2, 2);
            // Both panels touch the body's edge: this one starts at its top, y 3, and the lower
            // one ends at 13 + 8 = 21, its bottom.
            p.setBrush(ink.paper);
            p.drawRect(QRectF(7, 3, 10, 6.5));
            p.setBrush(QColor(220, 224, 230));
            p.drawRect(QRectF(6, 13, 12, 8));
            p.setPen(Qt::NoPen);
            p.setBrush(ink.outline);
            p.drawRect(QRectF(13, 4.3, 2.2, 4));
            break;
        case kImagePrint:
            p.setPen(Outline(ink));
            p.setBrush(ink.paper);
            p.drawRect(QRectF(7, 2.5, 10, 6));
            p.setBrush(QColor(200, 204, 210));
            p.drawRoundedRect(QRectF(2.5, 8.5, 19, 9), 2, 2);
            // Painted after the body so that the sheet overlaps its lower edge at 17.5 and appears
            // to come out of it. The upper sheet simply ends at 8.5, where the body starts.
            p.setBrush(ink.paper);
            p.drawRect(QRectF(7, 14, 10, 7.5));
            p.setPen(QPen(ink.grey, 1));
            p.drawLine(QPointF(9, 17), QPointF(15, 17));
            p.drawLine(QPointF(9, 19.3), QPointF(14, 19.3));
            p.setPen(Qt::NoPen);
            p.setBrush(ink.green);
            p.drawEllipse(QPointF(18.5, 11.5), 1.1, 1.1);
            break;
        case kImageClearConsole:
            // The console sheet with its coloured lines, crossed out.
            p.setPen(Outline(ink));
            p.setBrush(ink.paper);
            p.drawRoundedRect(QRectF(2.5, 3, 16, 16), 1.5, 1.5);
            p.setPen(QPen(ink.red, 1.6, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(5.5, 7), QPointF(14, 7));
            p.setPen(QPen(ink.green, 1.6, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(5.5, 10.5), QPointF(12, 10.5));
            p.setPen(QPen(ink.outline, 1.6, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(5.5, 14), QPointF(10, 14));
            // The text lines get shorter downwards so that the badge, whose disc starts at x 11.5,
            // leaves the last one, ending at 10, uncovered.
            Badge(p, ink, ink.red, true);
            break;
        case kImageConnected:
            Plug(p, ink, true);
            break;
        case kImageNotConnected:
            Plug(p, ink, false);
            break;
        case kImageDownloadOn:
        case kImageDownloadOff:
            Device(p, ink);
            Arrow(p, ink, true, image == kImageDownloadOn);
            break;
        case kImageUploadOn:
        case kImageUploadOff:
            Device(p, ink);
            Arrow(p, ink, false, image == kImageUploadOn);
            break;
        case kIconNotConnected:
        case kIconConnected: {
            const bool on = image == kIconConnected;
            // The centre lies up and left of the disc's centre, which gives a highlight on that
            // side. The disc's far edge is 2.5 + 8.5 = 11 units away, beyond the radius of 9;
            // there the gradient's default spread continues the base colour.
            QRadialGradient glow(QPointF(10.5, 10), 9);
            const QColor base = on ? ink.green : ink.grey;
            glow.setColorAt(0, base.lighter(150));
            glow.setColorAt(1, base);
            p.setPen(Outline(ink, 1.4));
            p.setBrush(glow);
            p.drawEllipse(QPointF(12, 12), 8.5, 8.5);
            // The states differ in their mark as well as in colour, so they can still be told
            // apart once DrawImage has turned them grey.
            if (!on) {
                p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
                p.drawLine(QPointF(8.5, 12), QPointF(15.5, 12));
            } else {
                p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                p.drawPolyline(QPolygonF({QPointF(8, 12.5), QPointF(11, 15.5), QPointF(16.5, 9)}));
            }
            break;
        }
        case kIconProgram: {
            // A carrier on its rail, on the program's blue.
            p.setPen(Qt::NoPen);
            p.setBrush(ink.blue);
            p.drawRoundedRect(QRectF(0.75, 0.75, 22.5, 22.5), 3.75, 3.75);
            p.setPen(QPen(Qt::white, 1.5, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(3, 6), QPointF(21, 6));
            p.setPen(QPen(ink.outline, 0.95));
            p.drawLine(QPointF(9, 6), QPointF(10.5, 10.1));
            p.drawLine(QPointF(15, 6), QPointF(13.5, 10.1));
            p.setPen(Qt::NoPen);
            p.setBrush(ink.outline);
            p.drawEllipse(QPointF(9, 6), 1.3, 1.3);
            p.drawEllipse(QPointF(15, 6), 1.3, 1.3);
            // Painted after the hangers, whose lower ends at y 10.1 it covers.
            p.setBrush(Qt::white);
            p.drawRoundedRect(QRectF(6, 10.1, 12, 3.4), 0.75, 0.75);
            p.setBrush(ink.yellow);
            p.drawRoundedRect(QRectF(7.9, 14.6, 8.2, 6.4), 0.6, 0.6);
            break;
        }
        // An unknown number draws nothing and leaves the target as it was.
        default:
            break;
    }
}

// Holds nothing but the picture number, so a clone is simply a new engine with the same number.
// The icon state is ignored, since on and off pictures have numbers of their own, and of the modes
// only Disabled changes the result.
class DrawnIconEngine final : public QIconEngine {
  public:
    explicit DrawnIconEngine(int image) : image_(image) {}
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        DrawImage(*painter, image_, rect, mode == QIcon::Disabled);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap pm(size);
        // A new pixmap has undefined content, and the drawings do not cover the whole square.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(0, 0), size), mode, state);
        return pm;
    }
    QIconEngine* clone() const override {
        // The caller takes ownership of the returned pointer, so release() gives it up here.
        return std::make_unique<DrawnIconEngine>(image_).release();
    }
    QString key() const override { return QStringLiteral("trovana-drawn"); }

  private:
    int image_;
};

}  // namespace

void DrawImage(QPainter& p, int image, const QRectF& rect, bool disabled) {
    if (disabled) {
        // The same drawing in grey, faded: every disabled image alike.
        const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
        QImage img((rect.size() * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        {
            // The inner block ends this painter before the pixels are edited directly. Passing
            // false for disabled stops the recursion after one level.
            QPainter ip(&img);
            DrawImage(ip, image, QRectF(QPointF(0, 0), QSizeF(img.size())), false);
        }
        for (int y = 0; y < img.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x) {
                const int a = qAlpha(line[x]);
                // The pixels are premultiplied, so the grey of the stored channels is already
                // scaled by alpha and can be written back with alpha unchanged. The opaque red
                // 210, 40, 40 gives (2310 + 640 + 200) / 32 = 98.
                const int g = qGray(line[x]);
                line[x] = qRgba(g, g, g, a);
            }
        }
        img.setDevicePixelRatio(dpr);
        p.save();
        p.setOpacity(0.45);
        p.drawImage(rect.topLeft(), img);
        p.restore();
        return;
    }
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The picture stays square and centred in an oblong rect: 40 x 24 gives side 24, scale 1 and a
    // left offset of 20 - 12 = 8.
    const qreal side = qMin(rect.width(), rect.height());
    // Must come before scale(), or the offset would be multiplied by the scale as well.
    p.translate(rect.center().x() - side / 2, rect.center().y() - side / 2);
    p.scale(side / 24.0, side / 24.0);
    Draw(p, image, Ink{});
    p.restore();
}

QIcon DrawnIcon(int image) {
    // QIcon takes ownership of its engine.
    return QIcon(std::make_unique<DrawnIconEngine>(image).release());
}

}  // namespace trovana
