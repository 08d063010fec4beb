#include "guikit/beside_or_below_layout.h"

#include <QWidget>
#include <algorithm>

namespace trovana {

BesideOrBelowLayout::BesideOrBelowLayout(QWidget* main, QWidget* side, QWidget* parent)
    : QLayout(parent) {
    addWidget(main);
    addWidget(side);
}

BesideOrBelowLayout::~BesideOrBelowLayout() {
    while (!items_.isEmpty())
        delete items_.takeLast();
}

void BesideOrBelowLayout::addItem(QLayoutItem* item) {
    items_.append(item);
}

int BesideOrBelowLayout::count() const {
    return static_cast<int>(items_.size());
}

QLayoutItem* BesideOrBelowLayout::itemAt(int index) const {
    return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* BesideOrBelowLayout::takeAt(int index) {
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

QSize BesideOrBelowLayout::PartMinimum(int index) const {
    const QLayoutItem* item = itemAt(index);
    if (item == nullptr || item->isEmpty()) return {0, 0};
    return item->minimumSize();
}

int BesideOrBelowLayout::PartHeight(int index, int width) const {
    const QLayoutItem* item = itemAt(index);
    if (item == nullptr || item->isEmpty()) return 0;
    int h = item->minimumSize().height();
    if (item->hasHeightForWidth()) h = std::max(h, item->heightForWidth(width));
    return h;
}

int BesideOrBelowLayout::PartHeightIn(int index, int width, int height) const {
    // A part that grows vertically fills the height; another one keeps its preferred height.
    const QLayoutItem* item = itemAt(index);
    if (item == nullptr) return height;
    if (item->expandingDirections() & Qt::Vertical) return height;
    const int preferred = std::max(PartHeight(index, width), item->sizeHint().height());
    return std::min(height, preferred);
}

bool BesideOrBelowLayout::BesideAt(int width) const {
    const QMargins m = contentsMargins();
    const int needed =
        PartMinimum(0).width() + spacing() + PartMinimum(1).width() + m.left() + m.right();
    return width >= needed;
}

QSize BesideOrBelowLayout::minimumSize() const {
    const QMargins m = contentsMargins();
    const QSize a = PartMinimum(0);
    const QSize b = PartMinimum(1);
    return {std::max(a.width(), b.width()) + m.left() + m.right(),
            std::max(a.height(), b.height()) + m.top() + m.bottom()};
}

QSize BesideOrBelowLayout::sizeHint() const {
    const QMargins m = contentsMargins();
    QSize a;
    QSize b;
    if (const QLayoutItem* item = itemAt(0)) a = item->sizeHint().expandedTo(PartMinimum(0));
    if (const QLayoutItem* item = itemAt(1)) b = item->sizeHint().expandedTo(PartMinimum(1));
    return {a.width() + spacing() + b.width() + m.left() + m.right(),
            std::max(a.height(), b.height()) + m.top() + m.bottom()};
}

Qt::Orientations BesideOrBelowLayout::expandingDirections() const {
    return Qt::Horizontal | Qt::Vertical;
}

int BesideOrBelowLayout::heightForWidth(int width) const {
    // A hidden pane (a concealed view of a stacked pane) asks for nothing.
    if (const QWidget* w = parentWidget(); w != nullptr && w->isHidden()) return -1;
    const QMargins m = contentsMargins();
    const int inner = std::max(0, width - m.left() - m.right());
    if (BesideAt(width)) {
        const int sideWidth = PartMinimum(1).width();
        const int mainWidth = std::max(0, inner - spacing() - sideWidth);
        return std::max(PartHeight(0, mainWidth), PartHeight(1, sideWidth)) + m.top() + m.bottom();
    }
    return PartHeight(0, inner) + spacing() + PartHeight(1, inner) + m.top() + m.bottom();
}

void BesideOrBelowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    QLayoutItem* main = itemAt(0);
    QLayoutItem* side = itemAt(1);
    if (main == nullptr || side == nullptr) return;
    const QRect r = rect.marginsRemoved(contentsMargins());
    beside_ = BesideAt(rect.width());
    const QSize sideMin = PartMinimum(1);
    if (beside_) {
        // The side part takes its preferred width where there is room, the main part the rest.
        const int spare = r.width() - PartMinimum(0).width() - spacing();
        const int sideWidth =
            std::clamp(side->sizeHint().width(), sideMin.width(), std::max(sideMin.width(), spare));
        const int sideW = std::min(sideWidth, side->maximumSize().width());
        const int mainW = r.width() - spacing() - sideW;
        main->setGeometry(QRect(r.left(), r.top(), mainW, PartHeightIn(0, mainW, r.height())));
        side->setGeometry(
            QRect(r.right() - sideW + 1, r.top(), sideW, PartHeightIn(1, sideW, r.height())));
        return;
    }
    const int sideW = std::min({r.width(), std::max(sideMin.width(), side->sizeHint().width()),
                                side->maximumSize().width()});
    const int sideH = PartHeight(1, sideW);
    const int mainH = std::max(PartHeight(0, r.width()), r.height() - spacing() - sideH);
    main->setGeometry(QRect(r.left(), r.top(), r.width(), mainH));
    side->setGeometry(QRect(r.left(), r.top() + mainH + spacing(), sideW, sideH));
}

}  // namespace trovana
