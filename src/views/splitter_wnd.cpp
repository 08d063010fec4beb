#include "views/splitter_wnd.h"

#include <QScrollArea>
#include <algorithm>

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
    // A view larger than the window scrolls in its pane rather than setting a minimum size for
    // the whole window: the upper pane gives way, and the console keeps its lines.
    auto* scroller = MakeOwned<QScrollArea>(this);
    scroller->setObjectName(QStringLiteral("upperScroller"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setWidget(upper_);
    scroller->setMinimumHeight(10);
    // The lower view may keep a larger minimum of its own (the console keeps a few lines).
    if (lower->minimumHeight() < 10) lower->setMinimumHeight(10);
    addWidget(scroller);
    addWidget(lower);
    // The lower row takes what remains, as the upper row keeps its height.
    setStretchFactor(0, 0);
    setStretchFactor(1, 1);
    connect(this, &QSplitter::splitterMoved, this, [this] { kept_ = sizes().value(0, kept_); });
}

ST_SplitterWnd::~ST_SplitterWnd() {
    if (save_) save_(number_, CurrentSizes());
}

int ST_SplitterWnd::AddView(QWidget* view) {
    policies_.push_back(view->sizePolicy());
    const int index = upper_->addWidget(view);
    if (index != upper_->currentIndex()) Conceal(index);
    return index;
}

void ST_SplitterWnd::Conceal(int index) {
    // A hidden view's size does not count: the pane scrolls for the view it shows only.
    upper_->widget(index)->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
}

void ST_SplitterWnd::ShowView(int index) {
    const int count = upper_->count();
    if (count == 0) return;
    if (index < 0) index = (upper_->currentIndex() + 1) % count;
    if (index >= count) return;
    const int shown = upper_->currentIndex();
    if (shown >= 0 && shown != index) Conceal(shown);
    if (static_cast<size_t>(index) < policies_.size())
        upper_->widget(index)->setSizePolicy(policies_[static_cast<size_t>(index)]);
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

void ST_SplitterWnd::resizeEvent(QResizeEvent* event) {
    QSplitter::resizeEvent(event);
    if (!sizesPending_) FitRows();
}

void ST_SplitterWnd::ApplySizes() {
    sizesPending_ = false;
    kept_ = std::max(restored_.size0, 10);
    FitRows();
}

void ST_SplitterWnd::FitRows() {
    // The upper row's kept height is its ideal height, clamped to what the window leaves beside
    // the lower row's minimum: when the window is too small for both the upper row gives way,
    // and it takes its height again when there is room. The lower row takes the rest (setSizes
    // alone would scale both rows to the window).
    const QWidget* lower = widget(1);
    if (lower == nullptr) return;
    const int lowerMinimum =
        lower->minimumHeight() > 0 ? lower->minimumHeight() : lower->minimumSizeHint().height();
    const int available = height() - handleWidth();
    const int top = std::max(10, std::min(kept_, available - lowerMinimum));
    setSizes({top, std::max(available - top, lowerMinimum)});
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
