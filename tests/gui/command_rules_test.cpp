// The enabling rules and check marks of every command against the table of conditions.
#include <QtTest>

#include "app/command_ids.h"
#include "app/command_rules.h"
#include "app/command_table.h"

using namespace trovana;

namespace {

// "P L O D U" conditions, "N" not connected, "dl ul as log" the checked flags, "pr" a printable
// view, "r1".."r4" usable recent entries; "-files" and "-comm": the program has no project files or
// no communication thread.
CommandState Parse(const QString& text) {
    CommandState s;
    for (const QString& w : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (w == "P")
            s.projectOpen = true;
        else if (w == "L")
            s.layoutLock = true;
        else if (w == "O")
            s.online = true;
        else if (w == "D")
            s.deviceSelected = true;
        else if (w == "U")
            s.udp = true;
        else if (w == "N")
            s.notConnected = true;
        else if (w == "dl")
            s.downloadRelease = true;
        else if (w == "ul")
            s.uploadRelease = true;
        else if (w == "as")
            s.autosyncRelease = true;
        else if (w == "log")
            s.deviceLog = true;
        else if (w == "pr")
            s.printableViewActive = true;
        else if (w.startsWith("r"))
            s.recentUsable[w.mid(1).toUInt() - 1] = true;
        else if (w == "-files")
            s.filesAvailable = false;
        else if (w == "-comm")
            s.commAvailable = false;
        else
            qFatal("unknown condition %s", qPrintable(w));
    }
    return s;
}

}  // namespace

class CommandRulesTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void rules_data() {
        QTest::addColumn<QList<int>>("commands");
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("checked");
        auto row = [](const char* name, QList<int> c, const char* state, bool en, bool ch = false) {
            QTest::newRow(name) << c << QString::fromLatin1(state) << en << ch;
        };
        const QList<int> open{kCmdOpenProject, kCmdFileOpen};
        const QList<int> save{kCmdSaveProject, kCmdToolbarSave, kCmdSaveAs, kCmdCloseProject};
        const QList<int> download{kCmdDownloadRelease, kCmdToolbarDownload};
        const QList<int> upload{kCmdUploadRelease, kCmdToolbarUpload};
        const QList<int> online{kCmdIkbView, kCmdVehicleView, kCmdModuleView};
        const QList<int> vehicle{kCmdLoginSoft, kCmdLoginHard, kCmdLogoutSoft, kCmdLogoutHard,
                                 kCmdSimulation};
        const QList<int> always{kCmdExit, kCmdAdminPassword, kCmdAbout, kCmdHelp, kCmdClearConsole};

        row("open without project", open, "", true);
        row("open without files", open, "-files", false);
        row("new", {kCmdNewProject, kCmdFileNew}, "", true);
        row("save without project", save, "", false);
        row("save with project", save, "P", true);
        row("save without files", save, "P -files", false);
        row("save while the layout is locked", save, "P L", true);
        row("recent usable", {kCmdRecent2}, "r2", true);
        row("recent bare number", {kCmdRecent2}, "r1 r3 r4", false);
        row("settings and exports", {kCmdProjectSettings, kCmdExportDoc, kCmdExportScl}, "P", true);
        row("settings and exports without project",
            {kCmdProjectSettings, kCmdExportDoc, kCmdExportScl}, "O D", false);
        row("always", always, "", true);
        row("always with everything", always, "P L O D U N", true);
        row("select device", {kCmdSelectDevice}, "P", true);
        row("select device locked", {kCmdSelectDevice}, "P L", false);
        row("select device without project", {kCmdSelectDevice}, "O D", false);
        row("download online", download, "P O", true);
        row("download offline", download, "P", false);
        row("download locked", download, "P O L", false);
        row("download without project", download, "O", false);
        row("download checked", download, "P O dl", true, true);
        row("download checked while offline", download, "dl", false, true);
        row("upload checked", upload, "P O ul", true, true);
        row("upload not checked by download", upload, "P O dl", true, false);
        row("autosync", {kCmdAutosyncRelease}, "P O as", true, true);
        row("autosync locked", {kCmdAutosyncRelease}, "P O L", false);
        row("sync on udp", {kCmdSync, kCmdTcpIp}, "U", true);
        row("sync on serial", {kCmdSync, kCmdTcpIp}, "P O D", false);
        row("views", {kCmdStatusView, kCmdLayoutView}, "P", true);
        row("views without project", {kCmdStatusView, kCmdLayoutView}, "O D", false);
        row("online views", online, "D O", true);
        row("online views offline", online, "P D", false);
        row("online views without device", online, "P O", false);
        row("vehicle commands", vehicle, "P O", true);
        row("vehicle commands offline", vehicle, "P D", false);
        row("device log", {kCmdDeviceLog}, "D O log", true, true);
        row("device log offline", {kCmdDeviceLog}, "P D", false);
        row("log parameters", {kCmdLogParams}, "P", true);
        row("log parameters locked", {kCmdLogParams}, "P L O D", false);
        row("log parameter exchange", {kCmdLogParamDownload, kCmdLogParamUpload}, "D O", true);
        row("log parameter exchange offline", {kCmdLogParamDownload, kCmdLogParamUpload}, "P D",
            false);
        row("serial port", {kCmdSerialPort}, "", true);
        row("serial port on udp", {kCmdSerialPort}, "P U", false);
        row("connection", {kCmdConnection}, "P O", true, false);
        row("connection ended", {kCmdConnection}, "P N", true, true);
        row("connection without project", {kCmdConnection}, "N", false, true);
        row("connection without thread", {kCmdConnection}, "P -comm", false);
        row("print console", {kCmdPrint}, "P pr", true);
        row("print without printable view", {kCmdPrint}, "P", false);
        row("print without project", {kCmdPrint}, "pr", false);
    }

    // QVERIFY2 leaves the function at the first failure, so later commands of that row go
    // untested. The message gives the command number because the row name covers the whole list.
    void rules() {
        QFETCH(QList<int>, commands);
        QFETCH(QString, state);
        QFETCH(bool, enabled);
        QFETCH(bool, checked);
        const CommandState s = Parse(state);
        for (int c : commands) {
            const CommandUi ui = CommandRule(c, s);
            QVERIFY2(ui.enabled == enabled, qPrintable(QString("command %1").arg(c)));
            QVERIFY2(ui.checked == checked, qPrintable(QString("command %1").arg(c)));
        }
    }

    // A row added to the table stands once, runs something, and takes a free toolbar place.
    void tableRows() {
        QSet<int> ids;
        QSet<int> places;
        for (const CommandRow& row : CommandTable()) {
            const QString name = QString::fromUtf8(row.text);
            if (row.id == 0) {
                QVERIFY2(row.submenu != Menu::None, qPrintable(name));
                continue;
            }
            QVERIFY2(!ids.contains(row.id), qPrintable(name));
            ids.insert(row.id);
            QVERIFY2(row.enabled && row.run && row.text && row.prompt, qPrintable(name));
            QVERIFY2(row.menu != Menu::None || row.toolbar >= 0, qPrintable(name));
            if (row.toolbar < 0) continue;
            QVERIFY2(row.toolbar < kToolbarPositions && !places.contains(row.toolbar),
                     qPrintable(name));
            places.insert(row.toolbar);
        }
        QCOMPARE(FindCommand(kCmdVersions)->id, int(kCmdVersions));
        QVERIFY(FindCommand(0) == nullptr);
        QVERIFY(FindCommand(1) == nullptr);
    }

    // k counts from 1 and appears after the "&" that marks the menu shortcut. A directory is added
    // after " - " only if there is one, and an entry is unusable only when name and directory are
    // both empty. "dir only" has two spaces because the empty name stands between "&4. " and " -
    // /p".
    void recentEntryTexts_data() {
        QTest::addColumn<int>("k");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("dir");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("usable");
        QTest::newRow("default") << 1 << "..."
                                 << ""
                                 << "&1. ..." << true;
        QTest::newRow("empty") << 3 << ""
                               << ""
                               << "&3. " << false;
        QTest::newRow("with dir") << 2 << "Plant"
                                  << "/p/VokCfg.inf"
                                  << "&2. Plant - /p/VokCfg.inf" << true;
        QTest::newRow("dir only") << 4 << ""
                                  << "/p"
                                  << "&4.  - /p" << true;
    }
    void recentEntryTexts() {
        QFETCH(int, k);
        QFETCH(QString, name);
        QFETCH(QString, dir);
        QFETCH(QString, text);
        QFETCH(bool, usable);
        QCOMPARE(QString::fromStdString(RecentEntryText(k, name.toStdString(), dir.toStdString())),
                 text);
        QCOMPARE(RecentEntryUsable(k, name.toStdString(), dir.toStdString()), usable);
    }
};

// The guiless main creates no widget application, so the test runs without a display. The moc
// include has to follow because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(CommandRulesTest)
#include "command_rules_test.moc"
