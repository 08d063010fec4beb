// The main window's project settings and IKB TCP/IP commands: enabled by their rules and guarded
// by administrator access; a name changed in the settings gives a project under that name that
// opens again, or keeps the old one; the IKB TCP/IP settings end the connection before they
// start it again.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/app_settings.h"
#include "app/command_ids.h"
#include "app/main_frame.h"
#include "app/password_hash.h"
#include "app/storage_project_files.h"
#include "app/trovana_app.h"
#include "dialogs/dialog_parameters.h"
#include "dialogs/tcp_ip_config_dlg.h"
#include "dialogs/vok_syn_dlg.h"
#include "gui_test_support.h"
#include "test_support.h"

using namespace trovana;
using namespace trovana::testing;
namespace fs = std::filesystem;

namespace {

struct Harness {
    ScriptedUi ui;
    FakeFiles files;
    FakeComm comm;
    std::unique_ptr<CTrovana3App> app;
    Harness() : app(StartScriptedApp(ui, files, &comm)) {}
    CMainFrame& Frame() { return *app->MainFrame(); }
};

// The demo plant from its files, with the real file layer.
struct DemoHarness {
    DemoCopy copy;
    ScriptedUi ui;
    StorageProjectFiles files;
    FakeComm comm;
    std::unique_ptr<CTrovana3App> app;
    DemoHarness() : app(StartScriptedApp(ui, files, &comm)) {}
    CMainFrame& Frame() { return *app->MainFrame(); }
    std::string Name() {
        auto m = app->Doc().LockModel();
        return m.location().projectName;
    }
};

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Works the modal dialog of type D that the next command opens.
template <class D>
void OnNextDialog(std::function<void(D&)> work) {
    QTimer::singleShot(0, [work] {
        auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
        if (d == nullptr) {
            // Never left waiting on a dialog of another kind.
            if (QWidget* other = QApplication::activeModalWidget()) other->close();
            return;
        }
        work(*d);
    });
}

}  // namespace

class SettingsCommandsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void initTestCase() { QVERIFY(LoadGerman()); }

    void projectSettingsNeedTheAdministrator() {
        Harness h;
        QVERIFY(h.Frame().Project().OpenProjectFile("/tmp/plant/VokCfg.inf"));
        h.app->Doc().settings.adminPassword = HashPassword("geheim");
        h.ui.passwords = {std::nullopt};
        h.Frame().OnCommand(kCmdProjectSettings);
        QCOMPARE(h.ui.passwordPrompts, 1);
        QCOMPARE(h.ui.settingsRuns, 0);
        h.ui.passwords = {std::string("geheim")};
        h.Frame().OnCommand(kCmdProjectSettings);
        QCOMPARE(h.ui.settingsRuns, 1);
    }

    // The synchronisation dialog and a new project ask for no password.
    void unguardedCommandsAskNothing() {
        Harness h;
        h.files.commType = kCommUdp;
        QVERIFY(h.Frame().Project().OpenProjectFile("/tmp/plant/VokCfg.inf"));
        h.app->Doc().settings.adminPassword = HashPassword("geheim");
        bool synced = false;
        OnNextDialog<CVokSyn>([&synced](CVokSyn& d) {
            synced = true;
            d.reject();
        });
        h.Frame().OnCommand(kCmdSync);
        QVERIFY(synced);
        h.ui.answers = {MsgAnswer::Yes};  // "Projekt Demo schließen ?"
        h.Frame().OnCommand(kCmdNewProject);
        QCOMPARE(h.ui.passwordPrompts, 0);
        QVERIFY(!h.app->Doc().TablesCreated());  // closed for the new one (which the fake drops)
    }

    // The name typed in the settings of the open demo plant, the answer to "a new project?",
    // the main file chosen for it: the project that results opens again from its main file.
    void aChangedNameGivesAProjectThatOpens_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("chosen");  // empty: the file dialog is cancelled
        QTest::addColumn<QString>("name");    // the project's name afterwards
        QTest::addColumn<QString>("mainFile");
        QTest::newRow("yes") << int(MsgAnswer::Yes) << "Neu.inf"
                             << "Umbenannt"
                             << "Neu.inf";
        QTest::newRow("no") << int(MsgAnswer::No) << ""
                            << "Demo"
                            << "VokCfg.inf";
        QTest::newRow("yes, no file") << int(MsgAnswer::Yes) << ""
                                      << "Demo"
                                      << "VokCfg.inf";
    }
    void aChangedNameGivesAProjectThatOpens() {
        QFETCH(int, answer);
        QFETCH(QString, chosen);
        QFETCH(QString, name);
        QFETCH(QString, mainFile);
        DemoHarness h;
        QVERIFY(h.Frame().Project().OpenProjectFile(h.copy.Main()));
        QCOMPARE(h.Name(), std::string("Demo"));
        const fs::path renamedDir = h.copy.Path() / "elsewhere";
        fs::create_directory(renamedDir);
        h.ui.settings = [&h](CTrovana3Doc& doc, bool newProject) {
            CDialogParameters d(doc, h.ui, newProject);
            d.nameField->setText(QStringLiteral("Umbenannt"));
            d.accept();
            return d.result() == QDialog::Accepted;
        };
        h.ui.answers = {static_cast<MsgAnswer>(answer)};
        h.ui.files = {chosen.isEmpty()
                          ? std::nullopt
                          : std::optional<fs::path>(renamedDir / chosen.toStdString())};
        h.Frame().OnCommand(kCmdProjectSettings);
        QCOMPARE(h.ui.settingsRuns, 1);
        QVERIFY(h.ui.AskedTexts().join('|').contains("Der Projektname wurde geaendert ..."));
        QCOMPARE(h.Name(), name.toStdString());
        QVERIFY(h.Frame().windowTitle().contains(name));
        const bool renamed = !chosen.isEmpty();
        const fs::path main = (renamed ? renamedDir : h.copy.Path()) / mainFile.toStdString();
        if (renamed) {
            QVERIFY(fs::is_regular_file(renamedDir / "Umbenannt.vok" / "GlobPrj.inf"));
            QVERIFY(ReadAll(main).find("[Umbenannt]") != std::string::npos);
            // The old project stays as it was.
            QVERIFY(ReadAll(h.copy.Path() / "VokCfg.inf").find("[Demo]") != std::string::npos);
        }
        h.Frame().OnCommand(kCmdSaveProject);
        h.Frame().OnCommand(kCmdCloseProject);
        QVERIFY(!h.app->Doc().TablesCreated());
        QVERIFY(h.Frame().Project().OpenProjectFile(main));
        QCOMPARE(h.Name(), name.toStdString());
        auto m = h.app->Doc().LockModel();
        QCOMPARE(m.glob().maxDevice, 3);
    }

    // "&TCP/IP IKB - Verbindung": the check box is editable only with administrator access; OK
    // ends the connection, stores the choice and starts it again; Cancel changes nothing.
    void theIkbTcpIpSettingsRestartTheConnection() {
        Harness h;
        h.files.commType = kCommUdp;
        QVERIFY(h.Frame().Project().OpenProjectFile("/tmp/plant/VokCfg.inf"));
        QVERIFY(h.comm.running);
        h.app->Doc().settings.adminPassword = HashPassword("geheim");
        const struct {
            std::optional<std::string> password;
            bool tick;
            bool ok;
            bool editable;
            bool shown;  // ticked at opening
            bool flag;
            const char* stored;
        } cases[] = {
            // Refused: the box cannot be changed; OK stores it as it is.
            {std::nullopt, true, true, false, false, false, "-1"},
            {std::string("falsch"), true, true, false, false, false, "-1"},
            {std::string("geheim"), true, true, true, false, true, "1"},
            {std::nullopt, false, false, true, true, true, "1"},  // granted still; Cancel
            {std::nullopt, false, true, true, true, false, "-1"},
        };
        for (const auto& c : cases) {
            h.ui.passwords = {c.password};
            h.ui.answers.clear();
            h.comm.calls.clear();
            bool editable = false;
            bool shownTicked = false;
            const bool tick = c.tick;
            const bool ok = c.ok;
            OnNextDialog<CTcpIpConfigDlg>([&editable, &shownTicked, tick, ok](CTcpIpConfigDlg& d) {
                editable = d.Box()->isEnabled();
                shownTicked = d.Box()->isChecked();
                if (editable) d.Box()->setChecked(tick);
                if (ok)
                    d.accept();
                else
                    d.reject();
            });
            h.Frame().OnCommand(kCmdTcpIp);
            QCOMPARE(editable, c.editable);
            QCOMPARE(shownTicked, c.shown);
            QCOMPARE(h.app->Shared().autoDisconnect.load(), c.flag);
            QCOMPARE(AppSettings().GetSetting("Autodisconnect"), QString(c.stored));
            const std::vector<std::string> restarted{"Stop", "StartUdp"};
            QCOMPARE(h.comm.calls, c.ok ? restarted : std::vector<std::string>{});
        }
        // A serial project has no such command.
        h.app->Doc().settings.adminPassword.clear();
        h.Frame().OnCommand(kCmdCloseProject);
        h.files.commType = kCommSerial;
        QVERIFY(h.Frame().Project().OpenProjectFile("/tmp/plant/VokCfg.inf"));
        h.comm.calls.clear();
        bool opened = false;
        OnNextDialog<CTcpIpConfigDlg>([&opened](CTcpIpConfigDlg& d) {
            opened = true;
            d.reject();
        });
        h.Frame().OnCommand(kCmdTcpIp);
        QVERIFY(!opened);
        QVERIFY(h.comm.calls.empty());
    }
};

QTEST_MAIN(SettingsCommandsTest)
#include "settings_commands_test.moc"
