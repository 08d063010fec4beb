// The main window's menus, toolbar and keys, made from the command table, and its status bar.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolTip>

#include "app/command_ids.h"
#include "app/command_table.h"
#include "app/main_frame.h"
#include "guikit/qt_owned.h"
#include "guikit/qt_text.h"
#include "guikit/toolbar_icons.h"
#include "views/progress_bar.h"
#include "views/status_pane.h"

namespace trovana {

QAction* CMainFrame::MakeAction(int command, const QString& text, const QString& prompt) {
    auto* action = MakeOwned<QAction>(this, text);
    action->setObjectName(QStringLiteral("cmd%1").arg(command));
    action->setStatusTip(prompt);
    action->setEnabled(false);
    connect(action, &QAction::triggered, this, [this, action, command](bool checked) {
        // The accessibility bus can trigger a menu entry or a toolbar button past an open modal
        // dialog: no command runs then, and a checkable entry keeps its state.
        if (QApplication::activeModalWidget() != nullptr) {
            if (action->isCheckable()) action->setChecked(!checked);
            return;
        }
        OnCommand(command);
    });
    // Keys reach the action wherever the focus is in the window.
    addAction(action);
    actions_[command] = action;
    return action;
}

void CMainFrame::BuildActions() {
    for (const CommandRow& row : CommandTable()) {
        if (row.id == 0) continue;
        QAction* action = MakeAction(row.id, tr(row.text), tr(row.prompt));
        action->setCheckable(row.checked != nullptr);
        QList<QKeySequence> keys;
        for (const QKeyCombination key : row.keys) {
            if (key.key() != Qt::Key_unknown) keys.append(QKeySequence(key));
        }
        if (!keys.isEmpty()) action->setShortcuts(keys);
    }
    for (int k = 0; k < 4; ++k)
        recent_[static_cast<size_t>(k)] = actions_[kCmdRecent1 + k];

    // Keys without a menu entry of their own.
    auto key = [this](const QKeySequence& seq, std::function<void()> run) {
        auto* action = MakeOwned<QAction>(this);
        action->setShortcut(seq);
        connect(action, &QAction::triggered, this, [run = std::move(run)] {
            if (QApplication::activeModalWidget() == nullptr) run();
        });
        addAction(action);
    };
    key(QKeySequence(Qt::Key_F1), [this] { OnCommand(kCmdHelp); });
    key(QKeySequence(Qt::Key_F6), [this] { OnNextPane(true); });
    key(QKeySequence(Qt::SHIFT | Qt::Key_F6), [this] { OnNextPane(false); });
}

void CMainFrame::FillMenu(QMenu* menu, Menu place) {
    for (const CommandRow& row : CommandTable()) {
        if (row.menu != place) continue;
        if (row.separatorBefore) menu->addSeparator();
        if (row.id == 0) {
            FillMenu(menu->addMenu(tr(row.text)), row.submenu);
            continue;
        }
        QAction* action = actions_[row.id];
        // Recent entries keep the texts of the recent list.
        if (row.id < kCmdRecent1 || row.id > kCmdRecent4) action->setText(tr(row.text));
        action->setStatusTip(tr(row.prompt));
        menu->addAction(action);
    }
}

void CMainFrame::BuildMenus() {
    QMenuBar* bar = menuBar();
    bar->clear();
    bar->setAccessibleName(tr("Menü"));
    for (const MenuTitle& title : MenuBar()) {
        QMenu* menu = bar->addMenu(tr(title.title));
        FillMenu(menu, title.menu);
        if (title.menu != Menu::Project) continue;
        connect(menu, &QMenu::hovered, this, &CMainFrame::ShowRecentTip);
        connect(menu, &QMenu::aboutToHide, this, [] { QToolTip::hideText(); });
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::RefreshRecentEntries);
    }
    RefreshRecentEntries();
}

void CMainFrame::RefreshRecentEntries() {
    for (int k = 0; k < 4; ++k) {
        const auto& r = doc_.settings.recent[static_cast<size_t>(k)];
        QString text = QStringLiteral("&%1. ").arg(k + 1) + FromCp1252(r.name);
        if (!r.dir.empty()) text += QStringLiteral(" - ") + FromPathBytes(r.dir);
        QAction* a = recent_[static_cast<size_t>(k)];
        if (a && a->text() != text) a->setText(text);
    }
}

void CMainFrame::ShowRecentTip(QAction* action) {
    for (int k = 0; k < 4; ++k) {
        if (action != recent_[static_cast<size_t>(k)]) continue;
        const std::string& dir = doc_.settings.recent[static_cast<size_t>(k)].dir;
        auto* menu = qobject_cast<QMenu*>(sender());
        if (dir.empty() || menu == nullptr) break;
        const QRect item = menu->actionGeometry(action);
        QToolTip::showText(menu->mapToGlobal(item.topRight()), FromPathBytes(dir), menu);
        return;
    }
    QToolTip::hideText();
}

void CMainFrame::BuildToolbar() {
    toolbar_ = addToolBar(tr("Symbolleiste"));
    toolbar_->setObjectName(QStringLiteral("toolbar"));
    toolbar_->setAccessibleName(tr("Symbolleiste"));
    toolbar_->setIconSize(QSize(18, 18));
    toolbar_->setMovable(true);
    toolbar_->setAllowedAreas(Qt::AllToolBarAreas);
    for (int pos = 0; pos < kToolbarPositions; ++pos) {
        const CommandRow* row = nullptr;
        for (const CommandRow& candidate : CommandTable()) {
            if (candidate.toolbar == pos) row = &candidate;
        }
        if (row == nullptr) {
            toolbar_->addSeparator();
            continue;
        }
        QAction* action = actions_[row->id];
        toolbar_->addAction(action);
        toolbarPosition_[static_cast<size_t>(pos)] = action;
        action->setToolTip(tr(row->text));
        SetToolbarImage(pos, row->image);
    }
}

void CMainFrame::SetToolbarImage(int position, int image) {
    QAction* action = toolbarPosition_[static_cast<size_t>(position)];
    if (action == nullptr) return;
    toolbarImage_[static_cast<size_t>(position)] = image;
    action->setIcon(DrawnIcon(image));
}

void CMainFrame::BuildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("statusBar"));
    bar->setAccessibleName(tr("Statusleiste"));
    // Pane 0 is the message area: a command's prompt while it is highlighted, the idle text
    // otherwise.
    idleText_ = tr("Bereit");
    bar->showMessage(idleText_);
    connect(bar, &QStatusBar::messageChanged, this, [this, bar](const QString& message) {
        if (!message.isEmpty()) return;
        bar->showMessage(progress_ && progress_->Active() ? progress_->Text() : idleText_);
    });
    const QString device = tr("Vok : 0 (Broadcast used)");
    devicePane_ = MakeOwned<QLabel>(bar, device);
    devicePane_->setObjectName(QStringLiteral("devicePane"));
    // Unnamed, the label is read by the text it shows, and Qt announces each new one.
    devicePane_->setAccessibleDescription(tr("Vok"));
    devicePane_->setFixedWidth(devicePane_->fontMetrics().horizontalAdvance(device) + 8);
    bar->addPermanentWidget(devicePane_);
    // The release that is on, named (the toolbar shows it only as an image).
    releasePane_ = MakeOwned<StatusPane>(bar, tr("Freigabe"), QStringLiteral("Autosync-Freigabe "));
    releasePane_->setObjectName(QStringLiteral("releasePane"));
    releasePane_->SetText(QString());
    bar->addPermanentWidget(releasePane_);
    tcpPane_ = MakeOwned<StatusPane>(bar, tr("TCP IKB"), tr("TCP IKB not connected           "));
    tcpPane_->setObjectName(QStringLiteral("tcpPane"));
    bar->addPermanentWidget(tcpPane_);
    connectionPane_ = MakeOwned<StatusPane>(bar, tr("Verbindung"), tr("NOT CONNECTED       "));
    connectionPane_->setObjectName(QStringLiteral("connectionPane"));
    bar->addPermanentWidget(connectionPane_);
    // The scroll lock indicator: its state cannot be read portably, so it stays as shown.
    scrollLockPane_ = MakeOwned<QLabel>(bar, QStringLiteral("RF"));
    scrollLockPane_->setEnabled(false);
    scrollLockPane_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    scrollLockPane_->setAccessibleName(tr("Rollen"));
    bar->addPermanentWidget(scrollLockPane_);
}

int CMainFrame::PaneRight() const {
    return devicePane_ ? devicePane_->geometry().left() - 4 : statusBar()->width();
}

}  // namespace trovana
