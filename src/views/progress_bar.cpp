/*
 * Lays a QProgressBar over the status bar and keeps it to the right of the message text. Create,
 * Step and Destroy drive one bar at a time; bar_ is null between runs, and Step and Place then do
 * nothing. Place works out the geometry from the current text, the pane's right edge and the
 * share, so it runs again whenever the text changes or the status bar is resized or shown.
 */
#include "views/progress_bar.h"

#include <QEvent>
#include <QFontMetrics>
#include <QProgressBar>
#include <QStatusBar>

#include "guikit/qt_text.h"

namespace trovana {

QRect ProgressBarRect(const QRect& pane, int textWidth, int blankWidth, int sharePercent) {
    const int left = pane.left() + textWidth + 4 * blankWidth;
    // Widened to 64 bits so that the product cannot overflow. With a pane from 0 to 299, a text of
    // 100, blanks of 4 and a share of 50, left is 116 and right is 116 + 183 * 50 / 100 = 207.
    int right =
        left + static_cast<int>(static_cast<int64_t>(pane.right() - left) * sharePercent / 100);
    if (right < left) right = left;
    const int inset = pane.height() / 10;
    return QRect(QPoint(left, pane.top() + inset), QPoint(right, pane.bottom() - inset));
}

CProgressBar::CProgressBar(QStatusBar* statusBar, std::function<int()> paneRight)
    : statusBar_(statusBar), paneRight_(std::move(paneRight)) {
    statusBar_->installEventFilter(this);
}

CProgressBar::~CProgressBar() {
    if (statusBar_) statusBar_->removeEventFilter(this);
}

void CProgressBar::Create(const std::string& text, int sharePercent, int maximum, bool smooth) {
    if (!statusBar_) return;
    // Ends a bar left from an earlier run first, since its clearMessage would otherwise wipe the
    // text shown below.
    Destroy();
    bar_ = std::make_unique<QProgressBar>(statusBar_);
    bar_->setObjectName(QStringLiteral("progress"));
    bar_->setAccessibleName(QStringLiteral("Fortschritt"));
    bar_->setTextVisible(false);
    bar_->setRange(0, maximum < 0 ? 0 : maximum);
    bar_->setValue(0);
    // A smooth bar is Qt's normal one; a segmented look has no portable equivalent.
    (void)smooth;
    text_ = FromCp1252(text);
    share_ = sharePercent;
    statusBar_->showMessage(text_);
    Place();
    bar_->show();
    statusBar_->repaint();
}

void CProgressBar::SetText(const std::string& text) {
    const QString next = FromCp1252(text);
    if (next == text_) return;
    text_ = next;
    if (!statusBar_) return;
    statusBar_->showMessage(text_);
    Place();
    // The reader runs on this thread; paint now rather than at the next idle time.
    statusBar_->repaint();
}

void CProgressBar::Step() {
    if (!bar_) return;
    // Surplus steps stop at the maximum. With a maximum of 0 Qt shows a busy indicator and the
    // value stays at 0.
    if (bar_->value() < bar_->maximum()) bar_->setValue(bar_->value() + 1);
    bar_->repaint();
}

void CProgressBar::Destroy() {
    if (!bar_) return;
    bar_.reset();
    // The pane shows its idle text again.
    if (statusBar_) statusBar_->clearMessage();
}

void CProgressBar::Place() {
    if (!bar_ || !statusBar_) return;
    const QRect pane(0, 0, paneRight_ ? paneRight_() : statusBar_->width(), statusBar_->height());
    const QFontMetrics metrics(statusBar_->font());
    const QRect r = ProgressBarRect(pane, metrics.horizontalAdvance(text_),
                                    metrics.horizontalAdvance(QLatin1Char(' ')), share_);
    if (bar_->geometry() != r) bar_->setGeometry(r);
}

bool CProgressBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == statusBar_ && bar_ &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        Place();
    return QObject::eventFilter(watched, event);
}

}  // namespace trovana
