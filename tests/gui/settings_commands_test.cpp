// The main window's project settings and IKB TCP/IP commands: enabled by their rules and guarded
// by administrator access.
#include <QtTest>
#include <memory>

#include "app/app_settings.h"
#include "app/command_ids.h"
#include "app/main_frame.h"
#include "app/password_hash.h"
#include "app/trovana_app.h"
#include "gui_test_support.h"

using namespace trovana;
using namespace trovana::testing;

namespace {

struct Harness {
    ScriptedUi ui;
    FakeFiles files;
    FakeComm comm;
    std::unique_ptr<CTrovana3App> app;
    Harness() : app(StartScriptedApp(ui, files, &comm)) {}
    CMainFrame& Frame() { return *app->MainFrame(); }
};

}  // namespace

class SettingsCommandsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void initTestCase() { QVERIFY(LoadGerman()); }

    void projectSettingsNeedTheAdministrator() {
        Harness h;
        QVERIFY(h.Frame().OpenProjectFile("/tmp/plant/VokCfg.inf"));
        h.app->Doc().settings.adminPassword = HashPassword("geheim");
        h.ui.passwords = {std::nullopt};
        h.Frame().OnCommand(kCmdProjectSettings);
        QCOMPARE(h.ui.passwordPrompts, 1);
        QCOMPARE(h.ui.settingsRuns, 0);
        h.ui.passwords = {std::string("geheim")};
        h.Frame().OnCommand(kCmdProjectSettings);
        QCOMPARE(h.ui.settingsRuns, 1);
    }
};

QTEST_MAIN(SettingsCommandsTest)
#include "settings_commands_test.moc"
