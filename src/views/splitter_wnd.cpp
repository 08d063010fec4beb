#include "views/splitter_wnd.h"

#include "guikit/qt_owned.h"

namespace trovana {

ST_SplitterWnd::ST_SplitterWnd(int number, QWidget* lower,
                               std::function<void(int, const PaneSizes&)> save, QWidget* parent)
    : QSplitter(Qt::Vertical, parent),
      number_(number),
      upper_(MakeOwned<QStackedWidget>(this)),
      save_(std::move(save)) {
    setObjectName(QStringLiteral("splitter"));
    setChildrenCollapsible(false);
    upper_->setObjectName(QStringLiteral("upperPane"));
    upper_->setAccessibleName(QStringLiteral("Ansicht"));
    upper_->setMinimumHeight(10);
    lower->setMinimumHeight(10);
    addWidget(upper_);
    addWidget(lower);
    // The lower row takes what remains, as the upper row keeps its height.
    setStretchFactor(0, 0);
    setStretchFactor(1, 1);
}

ST_SplitterWnd::~ST_SplitterWnd() {
    if (save_) save_(number_, CurrentSizes());
}

int ST_SplitterWnd::AddView(QWidget* view) {
    return upper_->addWidget(view);
}

void ST_SplitterWnd::ShowView(int index) {
    const int count = upper_->count();
    if (count == 0) return;
    if (index < 0) index = (upper_->currentIndex() + 1) % count;
    if (index >= count) return;
    upper_->setCurrentIndex(index);
    upper_->repaint();
}

void ST_SplitterWnd::RestoreSizes(const PaneSizes& sizes) {
    restored_ = sizes;
    sizesPending_ = true;
    if (isVisible()) ApplySizes();
}

void ST_SplitterWnd::showEvent(QShowEvent* event) {
    QSplitter::showEvent(event);
    if (sizesPending_) ApplySizes();
}

void ST_SplitterWnd::ApplySizes() {
    // The stored height of the upper row is its ideal height; the lower row takes the rest
    // (setSizes alone would scale both rows to the window).
    sizesPending_ = false;
    const int top = restored_.size0 < 10 ? 10 : restored_.size0;
    const int rest = height() - handleWidth() - top;
    setSizes({top, rest < 10 ? 10 : rest});
}

PaneSizes ST_SplitterWnd::CurrentSizes() const {
    PaneSizes s = restored_;
    const QList<int> heights = sizes();
    if (heights.size() == 2) {
        s.size0 = heights[0] == -1 ? 100 : heights[0];
        s.size1 = heights[1] == -1 ? 100 : heights[1];
    }
    return s;
}

}  // namespace trovana
