#include "app/command_table.h"

#include "app/command_ids.h"
#include "app/command_targets.h"
#include "app/device_log_commands.h"
#include "app/export_commands.h"
#include "app/main_frame.h"
#include "app/online_view_commands.h"
#include "app/project_commands.h"
#include "app/simulation_commands.h"
#include "app/versions_command.h"
#include "guikit/toolbar_icons.h"

namespace trovana {

namespace {

using S = const CommandState&;
using T = const CommandTargets&;

// Enabling rules: P project open, L layout lock, O online, D device selected, U UDP.
bool Always(S) {
    return true;
}
bool Files(S s) {
    return s.filesAvailable;
}
bool ProjectFiles(S s) {
    return s.projectOpen && s.filesAvailable;
}
bool ProjectOpen(S s) {
    return s.projectOpen;
}
bool Unlocked(S s) {
    return s.projectOpen && !s.layoutLock;
}
bool UnlockedFiles(S s) {
    return Unlocked(s) && s.filesAvailable;
}
bool OnlineUnlocked(S s) {
    return s.projectOpen && s.online && !s.layoutLock;
}
bool ProjectOnline(S s) {
    return s.projectOpen && s.online;
}
bool DeviceOnline(S s) {
    return s.deviceSelected && s.online;
}
bool Udp(S s) {
    return s.udp;
}
bool Serial(S s) {
    return !s.udp;
}
bool ConnectionAvailable(S s) {
    return s.projectOpen && s.commAvailable;
}
bool Printable(S s) {
    return s.projectOpen && s.printableViewActive;
}
template <size_t k>
bool Recent(S s) {
    return s.recentUsable[k] && s.filesAvailable;
}

// Check rules.
bool DownloadOn(S s) {
    return s.downloadRelease;
}
bool UploadOn(S s) {
    return s.uploadRelease;
}
bool AutosyncOn(S s) {
    return s.autosyncRelease;
}
bool LogOn(S s) {
    return s.deviceLog;
}
bool ConnectionEnded(S s) {
    return s.notConnected;
}

void Recent(T t, int command) {
    t.project.OnRecent(command - kCmdRecent1 + 1);
}
void Vehicle(T t, int command) {
    t.online.OnVehicleCommand(command);
}

constexpr QKeyCombination Alt(Qt::Key key) {
    return QKeyCombination(Qt::AltModifier, key);
}
constexpr QKeyCombination Ctrl(Qt::Key key) {
    return QKeyCombination(Qt::ControlModifier, key);
}

// clang-format off
constexpr CommandRow kTable[] = {
    // Projekt
    {.id = kCmdOpenProject, .menu = Menu::Project, .text = "Projekt &laden ...\tF3", .prompt = "Ein Projekt öffnen", .keys = {Qt::Key_F3}, .enabled = Files, .run = [](T t, int) { t.project.OnOpenProject(); }},
    {.id = kCmdNewProject, .menu = Menu::Project, .text = "&Neu Projekt ...", .prompt = "Ein neues Projekt anlegen", .enabled = Files, .run = [](T t, int) { t.project.OnNewProject(); }},
    {.id = kCmdSaveProject, .menu = Menu::Project, .text = "Projekt &speichern\tF2", .prompt = "Das Projekt speichern", .keys = {Qt::Key_F2}, .enabled = ProjectFiles, .run = [](T t, int) { t.project.OnSaveProject(); }},
    {.id = kCmdSaveAs, .menu = Menu::Project, .text = "Projekt speichern &unter", .prompt = "Das Projekt unter einem neuen Namen speichern", .enabled = ProjectFiles, .run = [](T t, int) { t.project.OnSaveAs(); }},
    {.id = kCmdCloseProject, .menu = Menu::Project, .text = "Projekt &schließen", .prompt = "Das Projekt schließen", .enabled = ProjectFiles, .run = [](T t, int) { (void)t.project.QueryCloseProject(); }},
    {.id = kCmdVersions, .menu = Menu::Project, .text = "&Versionen ...", .prompt = "Die gespeicherten Versionen des Projekts mit dem Projekt vergleichen", .enabled = UnlockedFiles, .run = [](T t, int) { t.versions.OnVersions(); }},
    {.id = kCmdRecent1, .menu = Menu::Project, .text = "&1. Recent Prj 1 ", .prompt = "Dieses Projekt öffnen", .separatorBefore = true, .enabled = Recent<0>, .run = Recent},
    {.id = kCmdRecent2, .menu = Menu::Project, .text = "&2. Recent Prj 2", .prompt = "Dieses Projekt öffnen", .enabled = Recent<1>, .run = Recent},
    {.id = kCmdRecent3, .menu = Menu::Project, .text = "&3. Recent Prj 3", .prompt = "Dieses Projekt öffnen", .enabled = Recent<2>, .run = Recent},
    {.id = kCmdRecent4, .menu = Menu::Project, .text = "&4. Recent Prj 4", .prompt = "Dieses Projekt öffnen", .enabled = Recent<3>, .run = Recent},
    {.id = kCmdProjectSettings, .menu = Menu::Project, .text = "Projekt &Einstellungen ...", .prompt = "Die Einstellungen des Projekts", .separatorBefore = true, .enabled = ProjectOpen, .run = [](T t, int) { t.project.OnProjectSettings(); }},
    {.id = 0, .menu = Menu::Project, .text = "Projekte exportieren", .separatorBefore = true, .submenu = Menu::Export},
    {.id = kCmdExit, .menu = Menu::Project, .text = "&Beenden", .prompt = "Das Programm beenden", .separatorBefore = true, .enabled = Always, .run = [](T t, int) { t.frame.close(); }},
    // Projekt → Projekte exportieren
    {.id = kCmdExportDoc, .menu = Menu::Export, .text = "&Dokumentation (*.txt)", .prompt = "Das Projekt als Textdokumentation exportieren", .enabled = ProjectOpen, .run = [](T t, int) { t.exports.OnExport(true); }},
    {.id = kCmdExportScl, .menu = Menu::Export, .text = "&SCL format (*.scl)", .prompt = "Das Projekt als SCL-Quelltext exportieren", .enabled = ProjectOpen, .run = [](T t, int) { t.exports.OnExport(false); }},
    // Vok
    {.id = kCmdSelectDevice, .menu = Menu::Vok, .text = "&Vok Anwahl ...\tF7", .prompt = "Den Vok wählen, mit dem gearbeitet wird", .keys = {Qt::Key_F7}, .enabled = Unlocked, .run = [](T t, int) { t.frame.OnSelectDevice(); }},
    {.id = kCmdDownloadRelease, .menu = Menu::Vok, .text = "Freigabe - &Daten zum Vok senden", .prompt = "Tabellen vom PC zu den Vok senden lassen", .separatorBefore = true, .enabled = OnlineUnlocked, .checked = DownloadOn, .run = [](T t, int) { t.frame.OnDownloadRelease(); }},
    {.id = kCmdUploadRelease, .menu = Menu::Vok, .text = "Freigabe - Daten aus Vok &laden", .prompt = "Tabellen aus den Vok in den PC laden lassen", .enabled = OnlineUnlocked, .checked = UploadOn, .run = [](T t, int) { t.frame.OnUploadRelease(); }},
    {.id = kCmdAutosyncRelease, .menu = Menu::Vok, .text = "Vok &Autosync Freigabe", .prompt = "PC und Vok automatisch abgleichen", .separatorBefore = true, .enabled = OnlineUnlocked, .checked = AutosyncOn, .run = [](T t, int) { t.frame.OnAutosyncRelease(); }},
    {.id = kCmdSync, .menu = Menu::Vok, .text = "Vok &Syncronisation", .prompt = "Die Vok über UDP synchronisieren", .separatorBefore = true, .enabled = Udp, .run = [](T t, int) { t.frame.OnSync(); }},
    // Tabellen
    {.id = kCmdStatusView, .menu = Menu::Tables, .text = "Tabelle &Status / Fcs\tF4", .prompt = "Den Tabellenstatus anzeigen", .keys = {Qt::Key_F4}, .enabled = ProjectOpen, .run = [](T t, int) { t.frame.OnStatusView(); }},
    {.id = kCmdLayoutView, .menu = Menu::Tables, .text = "&Anlagentabelle / Vok-Parameter\tF5", .prompt = "Die Anlagentabelle anzeigen", .separatorBefore = true, .keys = {Qt::Key_F5}, .enabled = ProjectOpen, .run = [](T t, int) { t.frame.OnLayoutView(); }},
    // Anzeige
    {.id = kCmdIkbView, .menu = Menu::Display, .text = "Anzeige IKB\tALT-1", .prompt = "Eine IKB-Kopplung online anzeigen", .keys = {Alt(Qt::Key_1)}, .enabled = DeviceOnline, .run = [](T t, int) { t.online.OnIkbView(); }},
    {.id = kCmdVehicleView, .menu = Menu::Display, .text = "Anzeige Fz\tALT-2", .prompt = "Ein Fahrzeug online anzeigen", .keys = {Alt(Qt::Key_2), QKeyCombination(Qt::AltModifier | Qt::KeypadModifier, Qt::Key_2)}, .enabled = DeviceOnline, .run = [](T t, int) { t.online.OnVehicleView(); }},
    {.id = kCmdModuleView, .menu = Menu::Display, .text = "Anzeige Module\tALT-3", .prompt = "Ein Leistungsmodul online anzeigen", .keys = {Alt(Qt::Key_3)}, .enabled = DeviceOnline, .run = [](T t, int) { t.online.OnModuleView(); }},
    {.id = kCmdPlantView, .menu = Menu::Display, .text = "Anlagen&übersicht\tF8", .prompt = "Alle Vok der Anlage auf einen Blick", .keys = {Qt::Key_F8}, .enabled = ProjectOpen, .run = [](T t, int) { t.frame.OnPlantView(); }},
    {.id = kCmdSimulation, .menu = Menu::Display, .text = "Simulation Fz", .prompt = "Fahrzeuge simulieren", .separatorBefore = true, .enabled = ProjectOnline, .run = [](T t, int) { t.simulation.OnSimulation(); }},
    {.id = kCmdLoginSoft, .menu = Menu::Display, .text = "Fz anmelden Soft", .prompt = "Ein Fahrzeug anmelden", .separatorBefore = true, .enabled = ProjectOnline, .run = Vehicle},
    {.id = kCmdLoginHard, .menu = Menu::Display, .text = "Fz anmelden Hart", .prompt = "Ein Fahrzeug unbedingt anmelden", .enabled = ProjectOnline, .run = Vehicle},
    {.id = kCmdLogoutSoft, .menu = Menu::Display, .text = "Fz abmelden Soft", .prompt = "Ein Fahrzeug abmelden", .separatorBefore = true, .enabled = ProjectOnline, .run = Vehicle},
    {.id = kCmdLogoutHard, .menu = Menu::Display, .text = "Fz abmelden Hart", .prompt = "Ein Fahrzeug unbedingt abmelden", .enabled = ProjectOnline, .run = Vehicle},
    // VokLog
    {.id = kCmdDeviceLog, .menu = Menu::Log, .text = "Vok &Log Verbindung", .prompt = "Das Vok-Log aufzeichnen", .enabled = DeviceOnline, .checked = LogOn, .run = [](T t, int) { t.log.OnDeviceLog(); }},
    {.id = kCmdLogParams, .menu = Menu::Log, .text = "Vok Log &parametrieren", .prompt = "Die Log-Parameter einstellen", .separatorBefore = true, .enabled = Unlocked, .run = [](T t, int) { t.log.OnLogParams(); }},
    {.id = kCmdLogParamDownload, .menu = Menu::Log, .text = "Vok Log Parameter  &Download", .prompt = "Die Log-Parameter zum Vok senden", .separatorBefore = true, .enabled = DeviceOnline, .run = [](T t, int) { t.log.OnLogParamExchange(true); }},
    {.id = kCmdLogParamUpload, .menu = Menu::Log, .text = "Vok Log Parameter &Upload", .prompt = "Die Log-Parameter aus dem Vok lesen", .enabled = DeviceOnline, .run = [](T t, int) { t.log.OnLogParamExchange(false); }},
    // Optionen
    {.id = kCmdSerialPort, .menu = Menu::Options, .text = "&Serial Port", .prompt = "Die serielle Schnittstelle wählen", .enabled = Serial, .run = [](T t, int) { t.frame.OnSerialPort(); }},
    {.id = kCmdTcpIp, .menu = Menu::Options, .text = "&TCP/IP IKB - Verbindung", .prompt = "Die IKB TCP/IP-Verbindung einstellen", .enabled = Udp, .run = [](T t, int) { t.project.OnTcpIpSettings(); }},
    {.id = kCmdAdminPassword, .menu = Menu::Options, .text = "&Admin Passwort", .prompt = "Die Passwörter einstellen", .enabled = Always, .run = [](T t, int) { t.frame.OnAdminPassword(); }},
    // ?
    {.id = kCmdAbout, .menu = Menu::Help, .text = "Inf&o über Trovana...", .prompt = "Programmname und Version", .enabled = Always, .run = [](T t, int) { t.frame.OnAbout(); }},
    {.id = kCmdHelp, .menu = Menu::Help, .text = "&Hilfe", .prompt = "Die Hilfe öffnen", .enabled = Always, .run = [](T t, int) { t.frame.OnHelp(); }},
    // The toolbar's own commands.
    {.id = kCmdFileNew, .text = "Neues Projekt", .prompt = "Neues Projekt", .keys = {Ctrl(Qt::Key_N)}, .toolbar = 0, .image = kImageNew, .enabled = Files, .run = [](T t, int) { t.project.OnNewProject(); }},
    {.id = kCmdFileOpen, .text = "Projekt laden", .prompt = "Projekt laden", .keys = {Ctrl(Qt::Key_O)}, .toolbar = 1, .image = kImageOpen, .enabled = Files, .run = [](T t, int) { t.project.OnOpenProject(); }},
    {.id = kCmdToolbarSave, .text = "Projekt speichern", .prompt = "Projekt speichern", .toolbar = 2, .image = kImageSave, .enabled = ProjectFiles, .run = [](T t, int) { t.project.OnSaveProject(); }},
    {.id = kCmdPrint, .text = "Drucken", .prompt = "Drucken", .keys = {Ctrl(Qt::Key_P)}, .toolbar = 3, .image = kImagePrint, .enabled = Printable, .run = [](T t, int) { t.frame.OnPrint(); }},
    {.id = kCmdToolbarDownload, .text = "Freigabe - Daten zum Vok senden", .prompt = "Freigabe - Daten zum Vok senden", .toolbar = 5, .image = kImageDownloadOff, .enabled = OnlineUnlocked, .checked = DownloadOn, .run = [](T t, int) { t.frame.OnDownloadRelease(); }},
    {.id = kCmdConnection, .text = "Verbindung beenden oder starten", .prompt = "Verbindung beenden oder starten", .toolbar = 6, .image = kImageConnected, .enabled = ConnectionAvailable, .checked = ConnectionEnded, .run = [](T t, int) { t.frame.OnConnection(); }},
    {.id = kCmdToolbarUpload, .text = "Freigabe - Daten aus Vok laden", .prompt = "Freigabe - Daten aus Vok laden", .toolbar = 7, .image = kImageUploadOff, .enabled = OnlineUnlocked, .checked = UploadOn, .run = [](T t, int) { t.frame.OnUploadRelease(); }},
    {.id = kCmdClearConsole, .text = "Meldungen löschen", .prompt = "Meldungen löschen", .toolbar = 9, .image = kImageClearConsole, .enabled = Always, .run = [](T t, int) { t.frame.OnClearConsole(); }},
};
// clang-format on

constexpr MenuTitle kMenuBar[] = {
    {Menu::Project, "&Projekt"}, {Menu::Vok, "&Vok"},    {Menu::Tables, "&Tabellen"},
    {Menu::Display, "Anzeige"},  {Menu::Log, "Vok&Log"}, {Menu::Options, "&Optionen"},
    {Menu::Help, "&?"},
};

}  // namespace

std::span<const CommandRow> CommandTable() {
    return kTable;
}

std::span<const MenuTitle> MenuBar() {
    return kMenuBar;
}

const CommandRow* FindCommand(int id) {
    if (id == 0) return nullptr;
    for (const CommandRow& row : kTable) {
        if (row.id == id) return &row;
    }
    return nullptr;
}

CommandUi CommandRule(int command, const CommandState& state) {
    const CommandRow* row = FindCommand(command);
    if (row == nullptr || row->enabled == nullptr) return {};
    return {row->enabled(state), row->checked != nullptr && row->checked(state)};
}

}  // namespace trovana
