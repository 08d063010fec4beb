// The main window's menu tree, toolbar and status bar.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolTip>

#include "app/command_ids.h"
#include "app/main_frame.h"
#include "guikit/qt_owned.h"
#include "guikit/qt_text.h"
#include "guikit/toolbar_icons.h"
#include "views/progress_bar.h"
#include "views/status_pane.h"

namespace trovana {

namespace {

// Builds the window's commands from constant tables: one action per command number, shared by menu
// and toolbar and leading to OnCommand. BuildActions has to run first, because BuildMenus and
// BuildToolbar only look actions up in actions_. The recent entries take their texts from the
// settings, again each time the project menu opens. The status bar has a message area that falls
// back to the progress or idle text, with permanent panes beside it.
struct Entry {
    int command;  // 0: separator
    const char* text;
    const char* prompt;
};

// Commands that show a check mark (menu) or stay pressed (toolbar).
bool Checkable(int command) {
    // The choice goes by command number, so a command behaves alike in the menu and on the
    // toolbar.
    switch (command) {
        case kCmdDownloadRelease:
        case kCmdUploadRelease:
        case kCmdAutosyncRelease:
        case kCmdDeviceLog:
        case kCmdToolbarDownload:
        case kCmdToolbarUpload:
        case kCmdConnection:
            return true;
        default:
            return false;
    }
}

const Entry kProjectMenu[] = {
    {kCmdOpenProject, "Projekt &laden ...\tF3", "Ein Projekt öffnen"},
    {kCmdNewProject, "&Neu Projekt ...", "Ein neues Projekt anlegen"},
    {kCmdSaveProject, "Projekt &speichern\tF2", "Das Projekt speichern"},
    {kCmdSaveAs, "Projekt speichern &unter", "Das Projekt unter einem neuen Namen speichern"},
    {kCmdCloseProject, "Projekt &schließen", "Das Projekt schließen"},
    {kCmdVersions, "&Versionen ...",
     "Die gespeicherten Versionen des Projekts mit dem Projekt vergleichen"},
    {0, nullptr, nullptr},
    {kCmdRecent1, "&1. Recent Prj 1 ", "Dieses Projekt öffnen"},
    {kCmdRecent2, "&2. Recent Prj 2", "Dieses Projekt öffnen"},
    {kCmdRecent3, "&3. Recent Prj 3", "Dieses Projekt öffnen"},
    {kCmdRecent4, "&4. Recent Prj 4", "Dieses Projekt öffnen"},
    {0, nullptr, nullptr},
    {kCmdProjectSettings, "Projekt &Einstellungen ...", "Die Einstellungen des Projekts"},
};

const Entry kExportMenu[] = {
    {kCmdExportDoc, "&Dokumentation (*.txt)", "Das Projekt als Textdokumentation exportieren"},
    {kCmdExportScl, "&SCL format (*.scl)", "Das Projekt als SCL-Quelltext exportieren"},
};

const Entry kVokMenu[] = {
    {kCmdSelectDevice, "&Vok Anwahl ...\tF7", "Den Vok wählen, mit dem gearbeitet wird"},
    {0, nullptr, nullptr},
    {kCmdDownloadRelease, "Freigabe - &Daten zum Vok senden",
     "Tabellen vom PC zu den Vok senden lassen"},
    {kCmdUploadRelease, "Freigabe - Daten aus Vok &laden",
     "Tabellen aus den Vok in den PC laden lassen"},
    {0, nullptr, nullptr},
    {kCmdAutosyncRelease, "Vok &Autosync Freigabe", "PC und Vok automatisch abgleichen"},
    {0, nullptr, nullptr},
    {kCmdSync, "Vok &Syncronisation", "Die Vok über UDP synchronisieren"},
};

const Entry kTablesMenu[] = {
    {kCmdStatusView, "Tabelle &Status / Fcs\tF4", "Den Tabellenstatus anzeigen"},
    {0, nullptr, nullptr},
    {kCmdLayoutView, "&Anlagentabelle / Vok-Parameter\tF5", "Die Anlagentabelle anzeigen"},
};

const Entry kDisplayMenu[] = {
    {kCmdIkbView, "Anzeige IKB\tALT-1", "Eine IKB-Kopplung online anzeigen"},
    {kCmdVehicleView, "Anzeige Fz\tALT-2", "Ein Fahrzeug online anzeigen"},
    {kCmdModuleView, "Anzeige Module\tALT-3", "Ein Leistungsmodul online anzeigen"},
    {kCmdPlantView, "Anlagen&übersicht\tF8", "Alle Vok der Anlage auf einen Blick"},
    {0, nullptr, nullptr},
    {kCmdSimulation, "Simulation Fz", "Fahrzeuge simulieren"},
    {0, nullptr, nullptr},
    {kCmdLoginSoft, "Fz anmelden Soft", "Ein Fahrzeug anmelden"},
    {kCmdLoginHard, "Fz anmelden Hart", "Ein Fahrzeug unbedingt anmelden"},
    {0, nullptr, nullptr},
    {kCmdLogoutSoft, "Fz abmelden Soft", "Ein Fahrzeug abmelden"},
    {kCmdLogoutHard, "Fz abmelden Hart", "Ein Fahrzeug unbedingt abmelden"},
};

const Entry kLogMenu[] = {
    {kCmdDeviceLog, "Vok &Log Verbindung", "Das Vok-Log aufzeichnen"},
    {0, nullptr, nullptr},
    {kCmdLogParams, "Vok Log &parametrieren", "Die Log-Parameter einstellen"},
    {0, nullptr, nullptr},
    {kCmdLogParamDownload, "Vok Log Parameter  &Download", "Die Log-Parameter zum Vok senden"},
    {kCmdLogParamUpload, "Vok Log Parameter &Upload", "Die Log-Parameter aus dem Vok lesen"},
};

const Entry kOptionsMenu[] = {
    {kCmdSerialPort, "&Serial Port", "Die serielle Schnittstelle wählen"},
    {kCmdTcpIp, "&TCP/IP IKB - Verbindung", "Die IKB TCP/IP-Verbindung einstellen"},
    {kCmdAdminPassword, "&Admin Passwort", "Die Passwörter einstellen"},
};

const Entry kHelpMenu[] = {
    {kCmdAbout, "Inf&o über Trovana...", "Programmname und Version"},
    {kCmdHelp, "&Hilfe", "Die Hilfe öffnen"},
};

// Toolbar positions 0..9: command and the image it starts with (0 for a separator).
struct Position {
    // 0 makes a separator, which still takes up a position number.
    int command;
    int image;
    const char* tip;
};
// The index of a row is the position that SetToolbarImage takes, so moving a row changes the
// number its callers have to pass.
const Position kToolbar[10] = {
    {kCmdFileNew, kImageNew, "Neues Projekt"},
    {kCmdFileOpen, kImageOpen, "Projekt laden"},
    {kCmdToolbarSave, kImageSave, "Projekt speichern"},
    {kCmdPrint, kImagePrint, "Drucken"},
    {0, 0, nullptr},
    {kCmdToolbarDownload, kImageDownloadOff, "Freigabe - Daten zum Vok senden"},
    {kCmdConnection, kImageConnected, "Verbindung beenden oder starten"},
    {kCmdToolbarUpload, kImageUploadOff, "Freigabe - Daten aus Vok laden"},
    {0, 0, nullptr},
    {kCmdClearConsole, kImageClearConsole, "Meldungen löschen"},
};

}  // namespace

QAction* CMainFrame::MakeAction(int command, const QString& text, const QString& prompt) {
    auto* action = MakeOwned<QAction>(this, text);
    action->setObjectName(QStringLiteral("cmd%1").arg(command));
    action->setStatusTip(prompt);
    action->setCheckable(Checkable(command));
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
    auto add = [this](const Entry* entries, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            if (entries[i].command != 0)
                MakeAction(entries[i].command, tr(entries[i].text), tr(entries[i].prompt));
        }
    };
    add(kProjectMenu, std::size(kProjectMenu));
    add(kExportMenu, std::size(kExportMenu));
    add(kVokMenu, std::size(kVokMenu));
    add(kTablesMenu, std::size(kTablesMenu));
    add(kDisplayMenu, std::size(kDisplayMenu));
    add(kLogMenu, std::size(kLogMenu));
    add(kOptionsMenu, std::size(kOptionsMenu));
    add(kHelpMenu, std::size(kHelpMenu));
    MakeAction(kCmdExit, tr("&Beenden"), tr("Das Programm beenden"));
    for (const Position& p : kToolbar) {
        if (p.command != 0 && actions_.find(p.command) == actions_.end())
            MakeAction(p.command, tr(p.tip), tr(p.tip));
    }
    for (int k = 0; k < 4; ++k)
        recent_[static_cast<size_t>(k)] = actions_[kCmdRecent1 + k];

    actions_[kCmdSaveProject]->setShortcut(Qt::Key_F2);
    actions_[kCmdOpenProject]->setShortcut(Qt::Key_F3);
    actions_[kCmdStatusView]->setShortcut(Qt::Key_F4);
    actions_[kCmdLayoutView]->setShortcut(Qt::Key_F5);
    actions_[kCmdSelectDevice]->setShortcut(Qt::Key_F7);
    actions_[kCmdPlantView]->setShortcut(Qt::Key_F8);
    actions_[kCmdIkbView]->setShortcut(QKeySequence(Qt::ALT | Qt::Key_1));
    actions_[kCmdVehicleView]->setShortcuts(
        {QKeySequence(Qt::ALT | Qt::Key_2),
         QKeySequence(QKeyCombination(Qt::AltModifier | Qt::KeypadModifier, Qt::Key_2))});
    actions_[kCmdModuleView]->setShortcut(QKeySequence(Qt::ALT | Qt::Key_3));
    actions_[kCmdFileNew]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    actions_[kCmdFileOpen]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    actions_[kCmdPrint]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));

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

// Fills the bar from the tables with the actions that already exist. Clearing the bar first and
// setting texts and prompts again lets a repeated call show them in the language tr() gives at
// that moment.
void CMainFrame::BuildMenus() {
    QMenuBar* bar = menuBar();
    bar->clear();
    bar->setAccessibleName(tr("Menü"));
    auto fill = [this](QMenu* menu, const Entry* entries, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            if (entries[i].command == 0) {
                menu->addSeparator();
                continue;
            }
            // The same action object goes into the menu, so its enabled and checked state needs no
            // copying between menu and toolbar.
            QAction* action = actions_[entries[i].command];
            // Recent entries keep the texts of the recent list.
            if (entries[i].command < kCmdRecent1 || entries[i].command > kCmdRecent4)
                action->setText(tr(entries[i].text));
            action->setStatusTip(tr(entries[i].prompt));
            menu->addAction(action);
        }
    };
    QMenu* project = bar->addMenu(tr("&Projekt"));
    fill(project, kProjectMenu, std::size(kProjectMenu));
    project->addSeparator();
    QMenu* exports = project->addMenu(tr("Projekte exportieren"));
    fill(exports, kExportMenu, std::size(kExportMenu));
    project->addSeparator();
    actions_[kCmdExit]->setText(tr("&Beenden"));
    project->addAction(actions_[kCmdExit]);
    // ShowRecentTip finds the menu through sender(), so it has to be connected to the menu's own
    // signal.
    connect(project, &QMenu::hovered, this, &CMainFrame::ShowRecentTip);
    // Closing the menu need not highlight another entry, so the tip is taken away here explicitly.
    connect(project, &QMenu::aboutToHide, this, [] { QToolTip::hideText(); });
    // The refresh runs just before the menu appears, so a change of the recent list needs no call
    // of its own to show up there.
    connect(project, &QMenu::aboutToShow, this, &CMainFrame::RefreshRecentEntries);
    fill(bar->addMenu(tr("&Vok")), kVokMenu, std::size(kVokMenu));
    fill(bar->addMenu(tr("&Tabellen")), kTablesMenu, std::size(kTablesMenu));
    fill(bar->addMenu(tr("Anzeige")), kDisplayMenu, std::size(kDisplayMenu));
    fill(bar->addMenu(tr("Vok&Log")), kLogMenu, std::size(kLogMenu));
    fill(bar->addMenu(tr("&Optionen")), kOptionsMenu, std::size(kOptionsMenu));
    fill(bar->addMenu(tr("&?")), kHelpMenu, std::size(kHelpMenu));
    RefreshRecentEntries();
}

// Builds each text from number, name and folder. With the name "Demo" and the folder "/p/demo", k
// = 0 gives "&1. Demo - /p/demo"; an empty folder leaves out the dash and what follows. The
// ampersand makes the digit the entry's access key.
void CMainFrame::RefreshRecentEntries() {
    for (int k = 0; k < 4; ++k) {
        const auto& r = doc_.settings.recent[static_cast<size_t>(k)];
        QString text = QStringLiteral("&%1. ").arg(k + 1) + FromCp1252(r.name);
        if (!r.dir.empty()) text += QStringLiteral(" - ") + FromPathBytes(r.dir);
        QAction* a = recent_[static_cast<size_t>(k)];
        // The pointer is null until BuildActions has filled recent_, and an unchanged text is left
        // alone.
        if (a && a->text() != text) a->setText(text);
    }
}

// Shows the folder of the highlighted recent entry as a tip. Any other entry, an empty folder or a
// call that does not come from a menu's signal ends at the bottom, where a tip still on screen is
// hidden.
void CMainFrame::ShowRecentTip(QAction* action) {
    for (int k = 0; k < 4; ++k) {
        if (action != recent_[static_cast<size_t>(k)]) continue;
        const std::string& dir = doc_.settings.recent[static_cast<size_t>(k)].dir;
        auto* menu = qobject_cast<QMenu*>(sender());
        if (dir.empty() || menu == nullptr) break;
        const QRect item = menu->actionGeometry(action);
        // The tip wants screen coordinates, while actionGeometry gives them relative to the menu;
        // the top right corner puts it beside the entry.
        QToolTip::showText(menu->mapToGlobal(item.topRight()), FromPathBytes(dir), menu);
        return;
    }
    QToolTip::hideText();
}

void CMainFrame::BuildToolbar() {
    toolbar_ = addToolBar(tr("Symbolleiste"));
    // Qt identifies a toolbar by its object name when it saves and restores the window state, so
    // the name should stay stable and untranslated.
    toolbar_->setObjectName(QStringLiteral("toolbar"));
    toolbar_->setAccessibleName(tr("Symbolleiste"));
    toolbar_->setIconSize(QSize(18, 18));
    toolbar_->setMovable(true);
    toolbar_->setAllowedAreas(Qt::AllToolBarAreas);
    // Positions 4 and 8 are separators. They get no entry in toolbarPosition_, but the buttons
    // after them keep their table index.
    for (int pos = 0; pos < 10; ++pos) {
        const Position& p = kToolbar[pos];
        if (p.command == 0) {
            toolbar_->addSeparator();
            continue;
        }
        QAction* action = actions_[p.command];
        toolbar_->addAction(action);
        // This has to come before SetToolbarImage, which looks the action up here and returns
        // without an icon if there is none.
        toolbarPosition_[static_cast<size_t>(pos)] = action;
        // Without a tip of its own, the button would show one derived from the action's text.
        action->setToolTip(tr(p.tip));
        SetToolbarImage(pos, p.image);
    }
}

// Changes the icon at a position and records its image number in toolbarImage_, so the two stay in
// step. The position must lie in 0..9, as it is not checked; a separator's position is ignored.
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

// Gives the right end of the message area in status bar coordinates: 4 pixels before the device
// pane, so a pane starting at 500 gives 496. Before the pane exists it is the full width of the
// bar.
int CMainFrame::PaneRight() const {
    return devicePane_ ? devicePane_->geometry().left() - 4 : statusBar()->width();
}

}  // namespace trovana
