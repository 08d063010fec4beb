/*
 * Shows help pages in a top-level window of its own. ShowHelp is the way in: it loads the page at
 * the anchor for a context number, places the window if it is hidden and brings it to the front. A
 * window that is already open keeps its size and position, and only its page changes.
 */
#include "views/help_window.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "guikit/qt_owned.h"

namespace trovana {

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(QStringLiteral("Trovana Hilfe"));
    auto* layout = MakeOwned<QVBoxLayout>(this);
    // The bar has no parent until addLayout takes it over, so the unique_ptr owns it up to the
    // release.
    auto bar = std::make_unique<QHBoxLayout>();
    browser_ = MakeOwned<QTextBrowser>(this);
    browser_->setObjectName(QStringLiteral("helpBrowser"));
    browser_->setAccessibleName(QStringLiteral("Hilfetext"));
    // Links to other pages stay inside the window; the program starts no other program.
    browser_->setOpenExternalLinks(false);
    browser_->setOpenLinks(true);
    auto* back = MakeOwned<QPushButton>(this, QStringLiteral("Zurück"));
    auto* home = MakeOwned<QPushButton>(this, QStringLiteral("Inhalt"));
    connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(home, &QPushButton::clicked, browser_, &QTextBrowser::home);
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    // Set by hand because backwardAvailable reports only later changes of the history.
    back->setEnabled(false);
    bar->addWidget(back);
    bar->addWidget(home);
    bar->addStretch();
    layout->addLayout(bar.release());
    layout->addWidget(browser_);
    auto* escape = MakeOwned<QShortcut>(this, QKeySequence(Qt::Key_Escape));
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

void HelpWindow::PlaceOverParent() {
    // The window may not have been shown yet; polishing applies the style first, so the metrics
    // below use the final font.
    ensurePolished();
    const QFontMetrics metrics(browser_->font());
    // The size follows the font: 8 pixels per character and 16 per line give 720 by 576.
    QSize size(metrics.averageCharWidth() * 90, metrics.lineSpacing() * 36);
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    const QScreen* shown = owner ? owner->screen() : screen();
    const QRect available = shown ? shown->availableGeometry() : QRect(QPoint(), size);
    // At most nine tenths of the work area each way, so a height of 1000 allows 900.
    size = size.boundedTo(available.size() * 0.9);
    resize(size);
    QRect placed(QPoint(), size);
    placed.moveCenter(owner ? owner->frameGeometry().center() : available.center());
    // Wholly on the screen, also when the window that opened it is partly off it.
    placed.moveLeft(
        std::max(available.left(), std::min(placed.left(), available.right() + 1 - size.width())));
    // The min pulls the lower edge in, then the max keeps the top edge visible. bottom() is the
    // last row inside, hence the + 1: rows 0 to 999 and a height of 600 allow a top of at most
    // 400.
    placed.moveTop(
        std::max(available.top(), std::min(placed.top(), available.bottom() + 1 - size.height())));
    move(placed.topLeft());
}

bool HelpWindow::ShowHelp(const std::filesystem::path& file, int context) {
    const QString path = QString::fromStdString(file.string());
    // Checked before anything changes, so a missing file leaves the window and its page as they
    // were.
    if (!QFileInfo::exists(path)) return false;
    QUrl url = QUrl::fromLocalFile(path);
    // Context 120 opens the page at the anchor "120"; 0 adds no anchor.
    if (context != 0) url.setFragment(QString::number(context));
    browser_->setSource(url);
    if (!isVisible()) PlaceOverParent();
    show();
    // show does nothing for a window that is already visible but covered, so it is raised and
    // activated too.
    raise();
    activateWindow();
    return true;
}

}  // namespace trovana
