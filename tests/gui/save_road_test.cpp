// Saving as a person does it in the main window, with the real file layer: a save that could not
// write every file says so, and changes made in the project settings are not lost at the end.
#include <sys/stat.h>
#include <unistd.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QtTest>
#include <thread>

#include "app/command_ids.h"
#include "app/main_frame.h"
#include "app/storage_project_files.h"
#include "app/trovana_app.h"
#include "dialogs/dialog_parameters.h"
#include "dialogs/ip_options_dlg.h"
#include "gui_test_support.h"
#include "platform/lock_file.h"
#include "process.h"
#include "test_support.h"
#include "views/console_view.h"
#include "when_modal.h"

using namespace trovana;
using namespace trovana::testing;
namespace fs = std::filesystem;

namespace {

struct Program {
    ScriptedUi ui;
    StorageProjectFiles files;
    FakeComm comm;
    std::unique_ptr<CTrovana3App> app;
    Program() : app(StartScriptedApp(ui, files, &comm)) {}
    CMainFrame& Frame() { return *app->MainFrame(); }
    CTrovana3Doc& Doc() { return app->Doc(); }
    // A key given to the main window as a person gives it.
    void Key(Qt::Key key) {
        Frame().show();
        Frame().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&Frame()));
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : &Frame(), key);
    }
};

// The console's lines with their colours.
std::vector<std::pair<QString, QColor>> ConsoleLines(const CViewConsole& console) {
    std::vector<std::pair<QString, QColor>> out;
    for (QTextBlock b = console.document()->begin(); b.isValid(); b = b.next()) {
        const auto it = b.begin();
        out.emplace_back(b.text(),
                         it.atEnd() ? QColor() : it.fragment().charFormat().foreground().color());
    }
    return out;
}

}  // namespace

class SaveRoadTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void initTestCase() { QVERIFY(LoadGerman()); }

    // A table file that cannot be replaced: F2 names it in red, a box says the project was not
    // saved completely, and the title keeps its "*".
    void aSaveThatDidNotWriteEverythingIsLoud() {
        DemoCopy copy;
        Program p;
        QVERIFY(p.Frame().Project().OpenProjectFile(copy.Main()));
        const fs::path table = copy.Path() / "Demo.vok" / "01_21_00.tab";
        const std::string before = ReadFileBytes(table);
        {
            auto m = p.Doc().LockModel();
            m.Table(21, 1, 0)->Data()[0] ^= 1;
            p.Doc().RecalcPcCrc(m, CatalogueNumber(21, 1, 0), true);
        }
        p.Doc().SetModified();
        ::chmod(table.c_str(), 0444);
        p.ui.asked.clear();
        p.Key(Qt::Key_F2);
        QCOMPARE(ReadFileBytes(table), before);
        QVERIFY(p.Doc().IsModified());
        QVERIFY(p.Doc().Title().ends_with("*"));
        QVERIFY2(p.ui.asked.size() == 1, qPrintable(p.ui.AskedTexts().join("|")));
        QVERIFY(p.ui.asked[0].text.contains(QStringLiteral("nicht vollständig gespeichert")));
        QCOMPARE(p.ui.asked[0].icon, MsgIcon::Stop);
        bool named = false;
        for (const auto& [text, colour] : ConsoleLines(*p.Frame().Console())) {
            if (!text.contains(QStringLiteral("01_21_00.tab"))) continue;
            named = true;
            QCOMPARE(colour, QColor(255, 0, 0));
        }
        QVERIFY(named);
        ::chmod(table.c_str(), 0644);
    }

    // The communication type changed in the settings, or the IKB address port: closing asks to
    // save, and Yes writes the change.
    void settingsChangesAreNotLostAtTheEnd() {
        const struct {
            const char* name;
            bool addresses;
        } cases[] = {{"communication type", false}, {"IKB address port", true}};
        for (const auto& c : cases) {
            DemoCopy copy;
            Program p;
            QVERIFY(p.Frame().Project().OpenProjectFile(copy.Main()));
            QVERIFY(!p.Doc().IsModified());
            p.ui.settings = [&](CTrovana3Doc& doc, bool newProject) {
                CDialogParameters d(doc, p.ui, newProject);
                d.show();
                if (c.addresses) {
                    WhenModal<CIpOptionsDlg>([](CIpOptionsDlg& ip) {
                        ip.PortField()->setFocus();
                        ip.PortField()->selectAll();
                        QTest::keyClicks(ip.PortField(), QStringLiteral("10077"));
                        QTest::keyClick(ip.PortField(), Qt::Key_Tab);
                        QTest::keyClick(&ip, Qt::Key_Return);
                    });
                    d.commList->setCurrentIndex(1);
                    QTest::mouseClick(d.ikbButton, Qt::LeftButton);
                } else {
                    d.commList->setFocus();
                    QTest::keyClick(d.commList,
                                    d.commList->currentIndex() == 0 ? Qt::Key_Down : Qt::Key_Up);
                }
                QAbstractButton* ok = nullptr;
                for (QAbstractButton* b : d.findChild<QDialogButtonBox*>()->buttons()) {
                    if (b->text() == QStringLiteral("OK")) ok = b;
                }
                QTest::mouseClick(ok, Qt::LeftButton);
                return d.result() == QDialog::Accepted;
            };
            const uint8_t commBefore = [&] {
                auto m = p.Doc().LockModel();
                return m.glob().commType;
            }();
            p.Frame().OnCommand(kCmdProjectSettings);
            QVERIFY2(p.Doc().IsModified(), c.name);
            p.ui.asked.clear();
            p.ui.answers = {MsgAnswer::Yes};
            QVERIFY(p.Frame().Project().QueryCloseProject());
            QVERIFY2(!p.ui.asked.empty(), c.name);
            const std::string written = ReadFileBytes(
                copy.Path() / "Demo.vok" / (c.addresses ? "IpConfig.tab" : "GlobPrj.inf"));
            if (c.addresses) {
                QVERIFY2(written.find("0:[10077]") != std::string::npos, c.name);
            } else {
                QVERIFY2(
                    written.find("15:[" + std::to_string(commBefore) + "]") == std::string::npos,
                    c.name);
            }
        }
    }

    // The window holds the project it opened: trovana-cli is told who holds it and writes
    // nothing; once the window closes the project, the lock is gone.
    void theWindowHoldsItsProjectAgainstTheCli() {
        DemoCopy copy;
        Program p;
        QVERIFY(p.Frame().Project().OpenProjectFile(copy.Main()));
        const fs::path lock = copy.Path() / "VokCfg.inf.lock";
        const auto holder = platform::ReadLockHolder(lock);
        QVERIFY(holder);
        QCOMPARE(holder->pid, long(::getpid()));
        const auto cli = RunProgram("trovana-cli", {"resave", copy.Main()});
        QCOMPARE(cli.exitCode, 2);
        QVERIFY2(cli.err.find("in use by " + platform::HolderText(*holder)) != std::string::npos,
                 cli.err.c_str());
        QCOMPARE(copy.Written(), std::set<std::string>{"VokCfg.inf.lock"});
        QVERIFY(p.Frame().Project().QueryCloseProject());
        QVERIFY(!fs::exists(lock));
    }

    // A saving trovana-cli run holds the project: the window asks, opens it read-only on Yes
    // (F2 writes nothing and says why) and not at all on No.
    void aProjectTheCliHoldsOpensReadOnlyOrNotAtAll() {
        DemoCopy copy;
        std::string ip = "#\r\n\r\n0:[" + std::to_string(FreeUdpPort()) + "]\r\n";
        for (int d = 1; d <= 3; ++d)
            ip += std::to_string(d) + ":[" +
                  std::to_string(static_cast<int32_t>(127u | uint32_t(93 + d) << 24)) + "]\r\n";
        WriteFileBytes(copy.Path() / "Demo.vok" / "IpConfig.tab", ip);
        const fs::path lock = copy.Path() / "VokCfg.inf.lock";
        ChildProcess run;
        QVERIFY(run.Start("trovana-cli", {"sync", copy.Main(), "--udp", "--device", "1",
                                          "--seconds", "60", "--save"}));
        for (int i = 0; i < 500 && !fs::exists(lock); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        QVERIFY(fs::exists(lock));
        AgeFiles(copy.Path());

        Program p;
        p.ui.answers = {MsgAnswer::No};
        QVERIFY(!p.Frame().Project().OpenProjectFile(copy.Main()));
        QVERIFY(!p.Doc().TablesCreated());
        QCOMPARE(int(p.ui.asked.size()), 1);
        QVERIFY(p.ui.asked[0].text.contains(QStringLiteral("wird schon bearbeitet")));
        QVERIFY(p.ui.asked[0].text.contains(QStringLiteral("(process %1)").arg(run.Pid())));

        p.ui.asked.clear();
        p.ui.answers = {MsgAnswer::Yes};
        QVERIFY(p.Frame().Project().OpenProjectFile(copy.Main()));
        QVERIFY(p.Doc().projectLock.ReadOnly());
        p.Doc().SetModified();
        p.ui.asked.clear();
        p.Key(Qt::Key_F2);
        QCOMPARE(int(p.ui.asked.size()), 1);
        QVERIFY(p.ui.asked[0].text.contains(QStringLiteral("schreibgeschützt")));
        QVERIFY(p.Doc().IsModified());
        QVERIFY(WrittenFiles(copy.Path()).empty());
        // The lock stays the run's.
        QCOMPARE(platform::ReadLockHolder(lock)->pid, long(run.Pid()));
        p.ui.answers = {MsgAnswer::No};
        QVERIFY(p.Frame().Project().QueryCloseProject());
        QVERIFY(fs::exists(lock));
        QCOMPARE(run.Stop(), 1);  // not in step, saved
        QVERIFY(!fs::exists(lock));
    }
};

QTEST_MAIN(SaveRoadTest)
#include "save_road_test.moc"
