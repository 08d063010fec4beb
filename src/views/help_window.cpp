#include "views/help_window.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <memory>

#include "guikit/qt_owned.h"

namespace trovana {

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(QStringLiteral("Trovana Hilfe"));
    resize(760, 620);
    auto* layout = MakeOwned<QVBoxLayout>(this);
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
    back->setEnabled(false);
    bar->addWidget(back);
    bar->addWidget(home);
    bar->addStretch();
    layout->addLayout(bar.release());
    layout->addWidget(browser_);
}

bool HelpWindow::ShowHelp(const std::filesystem::path& file, int context) {
    const QString path = QString::fromStdString(file.string());
    if (!QFileInfo::exists(path)) return false;
    QUrl url = QUrl::fromLocalFile(path);
    if (context != 0) url.setFragment(QString::number(context));
    browser_->setSource(url);
    show();
    raise();
    activateWindow();
    return true;
}

}  // namespace trovana
