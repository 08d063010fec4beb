// The main window's commands and its ends: the save question, the releases and their buttons, the
// device selection, the password prompt, where file dialogs start, the console at small sizes,
// the thread's messages and the shutdown with and without a running connection.
#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QTextBlock>
#include <QtTest>
#include <functional>
#include <memory>
#include <thread>

#include "app/app_settings.h"
#include "app/command_ids.h"
#include "app/main_frame.h"
#include "app/password_hash.h"
#include "app/qt_frame_ui.h"
#include "app/storage_project_files.h"
#include "app/trovana_app.h"
#include "gui_test_support.h"
#include "guikit/model_events.h"
#include "guikit/pane_sizes.h"
#include "guikit/qt_owned.h"
#include "guikit/toolbar_icons.h"
#include "views/console_view.h"
#include "views/progress_bar.h"
#include "views/splitter_wnd.h"

using namespace trovana;
using namespace trovana::testing;

namespace {

// Runs `act` on the next modal dialog once it is up (the test's own modal loop runs meanwhile).
void WhenModal(std::function<void(QWidget*)> act) {
    // The dialog is opened by a blocking call made after this function returns, so polling has to
    // happen inside that dialog's own event loop. The timer ticks there every 10 ms. Call this
    // function before the blocking call; armed afterwards it would never get to run while the
    // dialog is up.
    auto* poll = MakeOwned<QTimer>(QCoreApplication::instance());
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, act = std::move(act)] {
        QWidget* modal = QApplication::activeModalWidget();
        // A dialog can already be the active modal widget before it is shown. Such a tick is
        // skipped and the next one looks again, so the action meets a finished, visible dialog.
        if (modal == nullptr || !modal->isVisible()) return;
        // Stopping comes first because the action may run an event loop itself, and a further tick
        // would then apply it to the same dialog twice. Deletion is deferred, since the running
        // lambda and its captured action belong to this timer's connection.
        poll->stop();
        poll->deleteLater();
        act(modal);
    });
    poll->start();
}

struct Harness {
    ScriptedUi ui;
    FakeFiles files;
    FakeComm comm;
    std::unique_ptr<CTrovana3App> app;

    explicit Harness(bool withComm = true) {
        ClearSettings();
        AppSettings().PutSetting("Language", "0");
        AppOptions options;
        options.programDir = GuiBuildDir();
        options.ui = &ui;
        options.files = &files;
        options.comm = withComm ? &comm : nullptr;
        options.maximised = false;
        app = std::make_unique<CTrovana3App>(options);
        if (!app->InitInstance()) qFatal("no start");
    }
    CMainFrame& Frame() { return *app->MainFrame(); }
    SharedState& Shared() { return app->ThreadShared(); }
    CTrovana3Doc& Doc() { return app->Doc(); }
    void Open() {
        QVERIFY(Frame().Project().OpenProjectFile("/tmp/plant/VokCfg.inf"));
        comm.calls.clear();
        ui.asked.clear();
        Frame().Console()->Clear();
    }
    QStringList ConsoleLines() {
        QStringList lines = Frame().Console()->toPlainText().split('\n');
        while (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
    void Online() { SetConnection(app->Session(), ConnectionStatus::Online); }
};

// The layout table view's answers to the device selection, and what it was asked to do.
struct FakeLayoutPort final : LayoutViewPort {
    // True makes the device selection ask whether to save the layout edits first; it is the
    // starting point of the tests that use this port.
    bool unapplied = true;
    // The result of ApplyChanges. With false the selection has to stop there: nothing is saved, no
    // texts are given and the old device stays selected.
    bool applies = true;
    // One list for the three recorded calls, so that a comparison covers their order as well as
    // their presence.
    std::vector<std::string> calls;
    bool LayoutLock() const override { return false; }
    bool HasUnappliedChanges() const override { return unapplied; }
    bool ApplyChanges() override {
        calls.push_back("apply");
        return applies;
    }
    void GiveSegmentTexts() override { calls.push_back("give"); }
    // The device number goes into the entry, so "rebuild 3" shows that the view was rebuilt for
    // the newly chosen device and not for the one left behind.
    void Rebuild(unsigned device) override { calls.push_back("rebuild " + std::to_string(device)); }
};

// Turned into a QStringList because QCOMPARE then names the first differing entry and both texts
// when a sequence of calls is not the expected one.
QStringList Calls(const FakeComm& c) {
    QStringList out;
    for (const auto& s : c.calls)
        out << QString::fromStdString(s);
    return out;
}

}  // namespace

class MainFrameTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Runs before the other slots, and QtTest skips them all if it fails. The expected texts below
    // are German, so without the translation they would fail one by one for a single cause.
    void initTestCase() { QVERIFY(LoadGerman()); }

    void startState() {
        Harness h;
        CMainFrame& f = h.Frame();
        QCOMPARE(f.PaneText(0), QStringLiteral("Bereit"));
        QCOMPARE(f.PaneText(1), QString());  // the indicator is empty until a project opens
        // The trailing blanks belong to the pane's text and have to match. Assistive tools get the
        // text without them, as the test of the accessible names expects.
        QCOMPARE(f.PaneText(2), QStringLiteral("TCP IKB not connected           "));
        QCOMPARE(f.PaneText(3), QStringLiteral("OFFLINE"));
        QCOMPARE(f.PaneIcon(3), kIconNotConnected);
        QCOMPARE(f.Splitter()->CurrentView(), f.StartView());
        QVERIFY(f.Action(kCmdOpenProject)->isEnabled());
        QVERIFY(!f.Action(kCmdSaveProject)->isEnabled());
        QVERIFY(!f.Action(kCmdStatusView)->isEnabled());  // that view is not built in yet
        // The menu text carries the mnemonic and, after the tab, the name of the key. The shortcut
        // is a separate property of the action, so both are checked; changing one does not change
        // the other.
        QCOMPARE(f.Action(kCmdOpenProject)->text(), QStringLiteral("Projekt &laden ...\tF3"));
        QCOMPARE(f.Action(kCmdOpenProject)->shortcut(), QKeySequence(Qt::Key_F3));
        QCOMPARE(f.Action(kCmdRecent1)->text(), QStringLiteral("&1. ..."));
        for (int pos : {0, 1, 2, 3, 5, 6, 7, 9})
            QVERIFY(f.ToolbarImage(pos) >= 0);
        // Position 5 is the download release and 7 the upload release; position 6, used further
        // down, shows the connection. The tests address buttons by these numbers, so inserting a
        // button before them shifts the expectations.
        QCOMPARE(f.ToolbarImage(5), int(kImageDownloadOff));
        QCOMPARE(f.ToolbarImage(7), int(kImageUploadOff));
    }

    void openedProject() {
        Harness h;
        h.files.selectedDevice = 2;
        QVERIFY(h.Frame().Project().OpenProjectFile("/tmp/plant/VokCfg.inf"));
        QCOMPARE(h.Frame().windowTitle(),
                 QStringLiteral("Vok Parameter - Demo  (/tmp/plant/VokCfg.inf)"));
        // The releases end; then the layout edit model of the selected device is built for the
        // layout view, with the warnings of its build (the fake project's tables are unused).
        QCOMPARE(h.ConsoleLines(),
                 (QStringList{"VOK-Download gesperrt ...", "VOK-Upload gesperrt ...",
                              "VOK-Autosync gesperrt ...",
                              "Warning: Anlagentabelle Vok:2 Index:21 nicht freigegeben (UNUSED) !",
                              "Warning: Anlagentabelle Vok:2 Index:22 nicht freigegeben (UNUSED) !",
                              "Warning: Anlagentabelle Vok:2 Index:23 nicht freigegeben (UNUSED) !",
                              "Warning: Anlagentabelle Vok:2 Index:24 nicht freigegeben (UNUSED) !",
                              "Warning: Trovana Vok:2 nicht freigegeben (UNUSED) !"}));
        QCOMPARE(Calls(h.comm), QStringList{"StartSerial"});
        QCOMPARE(h.Shared().connection.load(), ConnectionStatus::Offline);
        QCOMPARE(h.Frame().DeviceIndicator(), QStringLiteral("Vok : 2"));
        QCOMPARE(h.Frame().PaneText(1), QStringLiteral("Vok : 2"));
        QVERIFY(h.Frame().Action(kCmdSaveProject)->isEnabled());
        // The console is registered for the thread.
        QCOMPARE(h.app->Channel().Registered(), static_cast<Console*>(h.Frame().Console()));

        Harness udp;
        udp.files.commType = kCommUdp;
        QVERIFY(udp.Frame().Project().OpenProjectFile("/tmp/plant/VokCfg.inf"));
        QCOMPARE(Calls(udp.comm), QStringList{"StartUdp"});
        QCOMPARE(udp.Frame().DeviceIndicator(), QStringLiteral("Vok :0 (Broadcast used)"));
    }

    void saveQuestionOnClose_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("saveWorks");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<int>("saves");
        QTest::newRow("yes") << int(MsgAnswer::Yes) << true << true << 1;
        QTest::newRow("yes, but the save fails") << int(MsgAnswer::Yes) << false << false << 1;
        QTest::newRow("no") << int(MsgAnswer::No) << true << true << 0;
        QTest::newRow("cancel") << int(MsgAnswer::Cancel) << true << false << 0;
    }
    void saveQuestionOnClose() {
        QFETCH(int, answer);
        QFETCH(bool, saveWorks);
        QFETCH(bool, closed);
        QFETCH(int, saves);
        Harness h;
        h.Open();
        h.Doc().SetModified();
        h.files.saveResult = saveWorks;
        h.ui.answers = {MsgAnswer(answer)};
        QCOMPARE(h.Frame().close(), closed);
        // A save that failed says so in a box of its own.
        QCOMPARE(h.ui.AskedTexts().size(), saveWorks ? 1 : 2);
        QCOMPARE(h.ui.AskedTexts()[0], QStringLiteral("Änderungen speichern ?"));
        if (!saveWorks)
            QVERIFY(h.ui.AskedTexts()[1].contains(QStringLiteral("nicht vollständig gespeichert")));
        QCOMPARE(h.ui.asked[0].buttons, MsgButtons::YesNoCancel);
        QCOMPARE(h.ui.asked[0].icon, MsgIcon::Question);
        QCOMPARE(h.files.saves, saves);
        QCOMPARE(h.files.closes, closed ? 1 : 0);
        QCOMPARE(h.Doc().TablesCreated(), !closed);
        // The connection ends first and stays ended when the program goes on.
        QCOMPARE(Calls(h.comm), QStringList{"Stop"});
        QVERIFY(!h.comm.running);
        const bool written = AppSettings().GetSetting("SerialPort") != "0";
        QCOMPARE(written, closed);
    }

    void unmodifiedProjectClosesWithoutQuestion() {
        Harness h;
        h.Open();
        QVERIFY(h.Frame().close());
        QVERIFY(h.ui.asked.empty());
        QCOMPARE(h.files.closes, 1);
    }

    void closeRefusedWhileSimulationWindowExists() {
        Harness h;
        h.Open();
        // The window asks this function when it is about to close. Refusal comes before anything
        // is ended: the connection is still running afterwards, whereas Cancel at the save
        // question leaves it stopped.
        h.Frame().SetSimulationWindowOpen([] { return true; });
        QVERIFY(!h.Frame().close());
        QVERIFY(h.comm.running);
        QVERIFY(h.Doc().TablesCreated());
        QCOMPARE(AppSettings().GetSetting("SerialPort"), QStringLiteral("0"));
        // Replacing the function lifts the refusal, so the same window can close now; the earlier
        // attempt has left nothing behind that blocks it.
        h.Frame().SetSimulationWindowOpen([] { return false; });
        QVERIFY(h.Frame().close());
    }

    void closingTheProjectEndsTheThreadFirst() {
        Harness h;
        h.Open();
        // Open has emptied the console, so a line is put in first. Otherwise the empty console
        // below would say nothing about the closing of the project.
        h.Frame().Console()->AppendConsoleText("Zeile", 0, true);
        h.Frame().OnCommand(kCmdCloseProject);
        QCOMPARE(Calls(h.comm), QStringList{"Stop"});
        QCOMPARE(h.files.closes, 1);
        QVERIFY(h.ConsoleLines().isEmpty());
        QCOMPARE(h.Frame().Splitter()->CurrentView(), h.Frame().StartView());
        QVERIFY(!h.Frame().Action(kCmdSaveProject)->isEnabled());
    }

    void releases_data() {
        QTest::addColumn<QList<int>>("commands");
        QTest::addColumn<QList<int>>("answers");  // for the download question
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("released");  // "", "dl", "ul", "as"
        QTest::addColumn<int>("image5");
        QTest::addColumn<int>("image7");
        const int yes = int(MsgAnswer::Yes), no = int(MsgAnswer::No);
        QTest::newRow("download yes") << QList<int>{kCmdDownloadRelease} << QList<int>{yes}
                                      << QStringList{"VOK-Download freigegeben ..."} << "dl"
                                      << int(kImageDownloadOn) << int(kImageUploadOff);
        QTest::newRow("download no")
            << QList<int>{kCmdToolbarDownload} << QList<int>{no} << QStringList{} << ""
            << int(kImageDownloadOff) << int(kImageUploadOff);
        QTest::newRow("upload after download")
            << QList<int>{kCmdDownloadRelease, kCmdToolbarUpload} << QList<int>{yes}
            << QStringList{"VOK-Download freigegeben ...", "VOK-Download gesperrt ...",
                           "VOK-Upload freigegeben ..."}
            << "ul" << int(kImageDownloadOff) << int(kImageUploadOn);
        QTest::newRow("no to download clears the upload before")
            << QList<int>{kCmdUploadRelease, kCmdDownloadRelease} << QList<int>{no}
            << QStringList{"VOK-Upload freigegeben ...", "VOK-Upload gesperrt ..."} << ""
            << int(kImageDownloadOff) << int(kImageUploadOff);
        QTest::newRow("download off again")
            << QList<int>{kCmdDownloadRelease, kCmdDownloadRelease} << QList<int>{yes}
            << QStringList{"VOK-Download freigegeben ...", "VOK-Download gesperrt ..."} << ""
            << int(kImageDownloadOff) << int(kImageUploadOff);
        QTest::newRow("autosync after upload")
            << QList<int>{kCmdUploadRelease, kCmdAutosyncRelease} << QList<int>{}
            << QStringList{"VOK-Upload freigegeben ...", "VOK-Upload gesperrt ...",
                           "VOK-Autosync freigegeben ..."}
            << "as" << int(kImageDownloadOff) << int(kImageUploadOff);
        QTest::newRow("upload after autosync")
            << QList<int>{kCmdAutosyncRelease, kCmdUploadRelease} << QList<int>{}
            << QStringList{"VOK-Autosync freigegeben ...", "VOK-Autosync gesperrt ...",
                           "VOK-Upload freigegeben ..."}
            << "ul" << int(kImageDownloadOff) << int(kImageUploadOn);
        QTest::newRow("autosync off again after upload")
            << QList<int>{kCmdUploadRelease, kCmdAutosyncRelease, kCmdAutosyncRelease}
            << QList<int>{}
            << QStringList{"VOK-Upload freigegeben ...", "VOK-Upload gesperrt ...",
                           "VOK-Autosync freigegeben ...", "VOK-Autosync gesperrt ..."}
            << "" << int(kImageDownloadOff) << int(kImageUploadOff);
        QTest::newRow("upload off")
            << QList<int>{kCmdUploadRelease, kCmdToolbarUpload} << QList<int>{}
            << QStringList{"VOK-Upload freigegeben ...", "VOK-Upload gesperrt ..."} << ""
            << int(kImageDownloadOff) << int(kImageUploadOff);
        QTest::newRow("ending the connection keeps autosync")
            << QList<int>{kCmdAutosyncRelease, kCmdConnection} << QList<int>{}
            << QStringList{"VOK-Autosync freigegeben ..."} << "as" << int(kImageDownloadOff)
            << int(kImageUploadOff);
        QTest::newRow("ending the connection clears download")
            << QList<int>{kCmdDownloadRelease, kCmdConnection} << QList<int>{yes}
            << QStringList{"VOK-Download freigegeben ..."} << "" << int(kImageDownloadOff)
            << int(kImageUploadOff);
    }
    void releases() {
        QFETCH(QList<int>, commands);
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, lines);
        QFETCH(QString, released);
        QFETCH(int, image5);
        QFETCH(int, image7);
        Harness h;
        h.Open();
        for (int a : answers)
            h.ui.answers.push_back(MsgAnswer(a));
        for (int c : commands) {
            h.Online();
            h.Frame().OnCommand(c);
        }
        QCOMPARE(h.ConsoleLines(), lines);
        QCOMPARE(h.Shared().downloadRelease.load(), released == "dl");
        QCOMPARE(h.Shared().uploadRelease.load(), released == "ul");
        QCOMPARE(h.Shared().autosyncRelease.load(), released == "as");
        QCOMPARE(h.Frame().ToolbarImage(5), image5);
        QCOMPARE(h.Frame().ToolbarImage(7), image7);
        QCOMPARE(h.Frame().Action(kCmdToolbarDownload)->isChecked(), released == "dl");
        // The status bar names the release that is on.
        h.Frame().RefreshUi();
        const QString named = released == "dl"   ? QStringLiteral("Download-Freigabe")
                              : released == "ul" ? QStringLiteral("Upload-Freigabe")
                              : released == "as" ? QStringLiteral("Autosync-Freigabe")
                                                 : QString();
        QCOMPARE(h.Frame().PaneText(5), named);
        for (const auto& a : h.ui.asked) {
            QCOMPARE(a.text, QStringLiteral("Daten zum Vok senden ?"));
            QCOMPARE(a.caption, QString(""));
            QVERIFY(!a.caption.isNull());
            QCOMPARE(a.icon, MsgIcon::Question);
        }
    }

    // Both release buttons and the check marks show the release values, whichever command or
    // message changed them, and after the project is reopened.
    void releaseButtonsShowTheValues() {
        Harness h;
        h.Open();
        // Compares everything that displays the three values: the images at positions 5 and 7, the
        // menu action and its toolbar twin for download and upload, and the one autosync action.
        // Updating only the action that was clicked would be caught here.
        auto shows = [&h](bool download, bool upload, bool autosync) {
            CMainFrame& f = h.Frame();
            QCOMPARE(f.ToolbarImage(5), int(download ? kImageDownloadOn : kImageDownloadOff));
            QCOMPARE(f.ToolbarImage(7), int(upload ? kImageUploadOn : kImageUploadOff));
            QCOMPARE(f.Action(kCmdDownloadRelease)->isChecked(), download);
            QCOMPARE(f.Action(kCmdToolbarDownload)->isChecked(), download);
            QCOMPARE(f.Action(kCmdUploadRelease)->isChecked(), upload);
            QCOMPARE(f.Action(kCmdToolbarUpload)->isChecked(), upload);
            QCOMPARE(f.Action(kCmdAutosyncRelease)->isChecked(), autosync);
        };
        h.Online();
        // Posting returns before the message is handled. The waiting check that follows runs the
        // event loop until the release is on, so the display is compared afterwards.
        h.Frame().Port().Post({Msg::ExternalCommand2, 0, 0, {}});  // the upload release by message
        QTRY_VERIFY(h.Shared().uploadRelease);
        shows(false, true, false);
        h.Online();
        h.Frame().OnCommand(kCmdAutosyncRelease);
        shows(false, false, true);
        h.Online();
        h.Frame().OnCommand(kCmdAutosyncRelease);
        shows(false, false, false);
        h.Online();
        h.Frame().OnCommand(kCmdUploadRelease);
        shows(false, true, false);
        // The upload release is on at this point. Closing and opening again must not carry it over
        // to the next project, which is why all three are expected off.
        h.Frame().OnCommand(kCmdCloseProject);
        h.Open();
        shows(false, false, false);
        // A value the thread changes shows at the next refresh.
        h.Shared().downloadRelease = true;
        // A plain write to the shared state touches no widget. The refresh is what brings images
        // and check marks in line with it.
        h.Frame().RefreshUi();
        shows(true, false, false);
    }

    void passwordPromptNamesTheCommand() {
        Harness h;
        h.Open();
        // The settings hold the hash, never the typed text. Once a password is set, protected
        // commands ask for it; the other tests leave it unset and get no prompt.
        h.Doc().settings.adminPassword = HashPassword("geheim");
        // Two empty entries stand for two cancelled prompts. Cancelling the first must not count
        // as an answer for the second command, which asks again under its own name.
        h.ui.passwords = {std::nullopt, std::nullopt};
        h.Online();
        h.Frame().OnCommand(kCmdToolbarUpload);
        h.Frame().OnCommand(kCmdSaveProject);
        QCOMPARE(h.ui.passwordPromptTexts,
                 (QStringList{"Administrator-Passwort für „Freigabe - Daten aus Vok laden“:",
                              "Administrator-Passwort für „Projekt speichern“:"}));
        QVERIFY(!h.Shared().uploadRelease);
        QCOMPARE(h.files.saves, 0);
    }

    // The open and save dialogs start in the open project's folder, else in that of the last
    // project, else where the program was started; never in the home folder.
    void fileDialogsStartWhereTheUserWorks() {
        Harness h;
        h.Frame().OnCommand(kCmdOpenProject);
        // With no project open, the first recent entry decides. It holds the path of the project
        // file, and the dialog starts in the folder containing it: "/p/Halle/VokCfg.inf" gives
        // "/p/Halle".
        h.Doc().settings.recent[0] = {"Halle", "/p/Halle/VokCfg.inf"};
        h.Frame().OnCommand(kCmdFileOpen);
        h.Open();
        h.Frame().OnCommand(kCmdOpenProject);
        h.Frame().OnCommand(kCmdSaveAs);
        std::vector<std::filesystem::path> folders;
        // The scripted user keeps the choice given to each file dialog. Four commands lead to four
        // folders in order: the current folder, the recent project's, then the open project's for
        // both opening and saving. Opening by path in between shows no dialog.
        for (const FileChoice& c : h.ui.fileChoices)
            folders.push_back(c.initialDir);
        QCOMPARE(folders,
                 (std::vector<std::filesystem::path>{std::filesystem::current_path(), "/p/Halle",
                                                     "/tmp/plant", "/tmp/plant"}));
    }

    // Qt's own open dialog: in the project's folder, its labels and buttons in German.
    void openDialogInTheProjectFolderInGerman() {
        QTemporaryDir tmp;
        Harness h;
        QVERIFY(h.Frame().Project().OpenProjectFile(
            std::filesystem::path(tmp.path().toStdString()) / "VokCfg.inf"));
        QtFrameUi qt;
        qt.SetParent(&h.Frame());
        qt.SetFolderSource([&h] { return h.Frame().Project().WorkingFolder(); });
        QString folder, lookIn;
        QStringList buttons;
        WhenModal([&](QWidget* modal) {
            auto* d = qobject_cast<QFileDialog*>(modal);
            if (d == nullptr) return;
            folder = d->directory().absolutePath();
            if (auto* label = d->findChild<QLabel*>("lookInLabel")) lookIn = label->text();
            for (const auto* b : d->findChild<QDialogButtonBox*>()->buttons())
                buttons << b->text();
            d->reject();
        });
        FileChoice choice;
        choice.title = "Open VOK Project file";
        choice.filters = {{"VOK conf. file", "*.inf"}};
        QVERIFY(!qt.ChooseOpenFile(choice));
        QCOMPARE(folder, QDir(tmp.path()).absolutePath());
        QCOMPARE(lookIn, QStringLiteral("Suchen in:"));
        QCOMPARE(buttons, (QStringList{"Öffnen", "Abbrechen"}));
    }

    // However small the window, the console keeps a few lines and shows its newest one; the
    // upper pane gives way, and a stored height larger than the window is clamped to it.
    void consoleStaysUsableAtAnySize() {
        Harness h;
        CMainFrame& f = h.Frame();
        CViewConsole* c = f.Console();
        // The stored height of the upper pane, 600, is more than the whole window of 480. It
        // cannot be honoured now, but has to be remembered for the larger window at the end.
        f.Splitter()->RestoreSizes(ParsePanes("-1 600 -1 150"));
        f.resize(640, 480);
        // Pane sizes and text positions count once the window is laid out on the screen; measured
        // earlier they could be those of a layout that is about to change.
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // Two hundred lines are more than fit at any of the heights used here, so the console has
        // to scroll and the newest line is not visible by chance.
        for (int i = 1; i <= 200; ++i)
            c->AppendConsoleText("Zeile " + std::to_string(i), 0, true);
        // The newest `count` lines are wholly in view.
        auto newestShown = [c](int count = 1) {
            // A text ending in a newline has an empty last block. One step back from it gives the
            // newest line that has content, and the loop then walks upwards from there.
            QTextBlock b = c->document()->lastBlock();
            if (b.text().isEmpty()) b = b.previous();
            for (int i = 0; i < count; ++i, b = b.previous()) {
                // The rectangle is relative to the visible area, so a negative top means cut off
                // above and a bottom beyond its height means cut off below. A line that is half
                // visible counts as not shown.
                const QRect r = c->cursorRect(QTextCursor(b));
                if (r.top() < 0 || r.bottom() > c->viewport()->height()) return false;
            }
            return true;
        };
        // The new sizes arrive through events, so the check is repeated until the layout has
        // settled. It asks for the minimum number of lines, not just for the last one.
        QTRY_VERIFY(newestShown(CViewConsole::kMinimumLines));
        QVERIFY(f.Splitter()->sizes().value(0) < 600);

        f.resize(640, 260);
        // A window does not shrink below its minimum. If the hint were 300, asking for 260 would
        // end at 300; with a hint of 200 it would end at 260. Either result is accepted, and the
        // lines must be in view in both.
        QTRY_COMPARE(f.height(), std::max(260, f.minimumSizeHint().height()));
        QVERIFY(newestShown(CViewConsole::kMinimumLines));

        // Scrolled up to read, the view stays; back at the end, it follows again.
        c->verticalScrollBar()->setValue(0);
        c->AppendConsoleText("neu", 0, true);
        QCOMPARE(c->verticalScrollBar()->value(), 0);
        // Makes sure that the new line really lies outside the view; otherwise the unchanged
        // scroll position would prove nothing.
        QVERIFY(!newestShown());
        // Being at the maximum is what makes the console follow. No other switch has to be reset
        // after the user has scrolled up.
        c->verticalScrollBar()->setValue(c->verticalScrollBar()->maximum());
        c->AppendConsoleText("neuer", 0, true);
        QVERIFY(newestShown());

        f.resize(640, 700);
        QTRY_COMPARE(f.height(), 700);
        QVERIFY(newestShown());
        // With 700 to share, the upper pane has to grow again. Keeping the squeezed height from
        // the small window would leave it below this limit.
        const int upper = f.Splitter()->sizes().value(0);
        QVERIFY2(upper > 300, qPrintable(QString::number(upper)));  // the kept height comes back
    }

    void releasesNeedAccess() {
        Harness h;
        h.Open();
        h.Doc().settings.adminPassword = HashPassword("geheim");
        h.ui.passwords = {"falsch"};
        // Online, so the command itself is enabled and the refusal can come from the wrong
        // password alone. The check comes before any change: no release and no console line.
        h.Online();
        h.Frame().OnCommand(kCmdUploadRelease);
        QVERIFY(!h.Shared().uploadRelease);
        QCOMPARE(h.ui.AskedTexts(), QStringList{"Falsches Passwort !"});
        QVERIFY(h.ConsoleLines().isEmpty());
    }

    void disabledCommandsDoNothing() {
        Harness h;
        h.Open();  // offline: the releases are not enabled
        // Called directly, past the greyed menu entry. The command handler has to check the
        // enabled state itself, since key presses are not the only way to reach it.
        h.Frame().OnCommand(kCmdUploadRelease);
        QVERIFY(!h.Shared().uploadRelease);
        QVERIFY(h.ConsoleLines().isEmpty());
    }

    void deviceSelection_data() {
        QTest::addColumn<int>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("selected");
        QTest::newRow("in range") << 2 << "" << 2;
        QTest::newRow("below the lowest") << 0 << "Minimum Vok Nummer ist 1!!" << 1;
        QTest::newRow("above the highest") << 7 << "Maximum Vok Nummer ist 3!!" << 3;
        QTest::newRow("highest") << 3 << "" << 3;
    }
    void deviceSelection() {
        QFETCH(int, typed);
        QFETCH(QString, message);
        QFETCH(int, selected);
        Harness h;
        h.Open();
        h.Shared().uploadRelease = true;
        h.ui.devices = {typed};
        h.Frame().OnCommand(kCmdSelectDevice);
        QCOMPARE(h.ui.deviceDialogs.at(0), (std::vector<int>{0, 1, 3}));
        QCOMPARE(h.ui.AskedTexts(), message.isEmpty() ? QStringList{} : QStringList{message});
        if (!message.isEmpty()) QCOMPARE(h.ui.asked[0].icon, MsgIcon::Exclamation);
        QCOMPARE(int(h.Shared().selectedDevice), selected);
        {
            auto locked = h.Doc().LockModel();
            QCOMPARE(int(locked.location().selectedDevice), selected);
        }
        QCOMPARE(h.Frame().DeviceIndicator(), QStringLiteral("Vok : %1").arg(selected));
        QVERIFY(!h.Shared().uploadRelease);
        QCOMPARE(h.ConsoleLines(), QStringList{"VOK-Upload/Download/Autosync gesperrt ..."});
        QCOMPARE(Calls(h.comm), QStringList{"Post 1126 0 0"});
    }

    // Unapplied layout edits of the device shown so far: saved on Yes, and in either case its
    // descriptions go into that device's file before another device is chosen.
    void deviceSelectionWithLayoutEdits_data() {
        // Both answers hand over the texts before the rebuild, because the rebuild replaces what
        // the view shows. Yes puts the apply and the project save in front; if the apply is
        // refused, the chain ends there.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("applies");
        QTest::addColumn<QStringList>("layoutCalls");
        QTest::addColumn<int>("saves");
        QTest::addColumn<bool>("selected");
        QTest::newRow("no") << int(MsgAnswer::No) << true << QStringList{"give", "rebuild 3"} << 0
                            << true;
        QTest::newRow("yes") << int(MsgAnswer::Yes) << true
                             << QStringList{"apply", "give", "rebuild 3"} << 1 << true;
        QTest::newRow("yes, apply refused")
            << int(MsgAnswer::Yes) << false << QStringList{"apply"} << 0 << false;
    }
    void deviceSelectionWithLayoutEdits() {
        QFETCH(int, answer);
        QFETCH(bool, applies);
        QFETCH(QStringList, layoutCalls);
        QFETCH(int, saves);
        QFETCH(bool, selected);
        FakeLayoutPort layout;  // outlives the window
        layout.applies = applies;
        Harness h;
        h.files.selectedDevice = 2;
        h.Open();
        QWidget view;  // leaves the window before it goes
        h.Frame().SetLayoutView(&view, &layout);
        h.Frame().Splitter()->ShowView(h.Frame().LayoutViewIndex());
        // Answers the question about the unapplied edits; the device for the dialog is scripted
        // separately below. In the refused case the 3 must not take effect.
        h.ui.answers = {MsgAnswer(answer)};
        h.ui.devices = {3};
        h.Frame().OnCommand(kCmdSelectDevice);
        QCOMPARE(h.ui.AskedTexts(), QStringList{"Möchten sie die Änderungen speichern ?"});
        QCOMPARE(h.ui.asked[0].icon, MsgIcon::Exclamation);
        QStringList got;
        for (const auto& c : layout.calls)
            got << QString::fromStdString(c);
        QCOMPARE(got, layoutCalls);
        QCOMPARE(h.files.saves, saves);
        // The texts go to device 2, the one shown so far, although 3 is selected at the end.
        // Saving after the switch would put them into the wrong device's file.
        QCOMPARE(h.files.segmentTextSaves, selected ? std::vector<int>{2} : std::vector<int>{});
        QCOMPARE(int(h.Shared().selectedDevice), selected ? 3 : 2);
    }

    void deviceSelectionWithoutConnectionPostsNothing() {
        Harness h;
        h.Open();
        h.Frame().OnCommand(kCmdConnection);  // ends the connection
        h.comm.calls.clear();
        // Two dialogs are scripted: the first chooses 2, the second is cancelled.
        h.ui.devices = {2, std::nullopt};
        h.Frame().OnCommand(kCmdSelectDevice);
        QCOMPARE(int(h.Shared().selectedDevice), 2);
        QVERIFY(h.comm.calls.empty());
        // Cancel changes nothing.
        h.Frame().OnCommand(kCmdSelectDevice);
        QCOMPARE(int(h.Shared().selectedDevice), 2);
        // The second dialog was opened with 2 as its current device, so the first choice took hold
        // even though there was no connection to tell.
        QCOMPARE(h.ui.deviceDialogs.at(1).at(0), 2);
    }

    void statusBarAccessible() {
        // The device, release, TCP and connection panes are read by the value they show,
        // before and after it changes; the caption is the description.
        Harness h;
        h.files.selectedDevice = 1;
        const struct {
            const char* pane;
            QString before;
            QString after;
            QString description;
        } panes[] = {{"devicePane", "", "Vok : 1", "Vok"},
                     {"releasePane", "", "Upload-Freigabe", "Freigabe"},
                     {"tcpPane", "TCP IKB not connected", "TCP IKB connected", "TCP IKB"},
                     {"connectionPane", "OFFLINE", "ONLINE", "Verbindung"}};
        auto access = [&h](const char* pane) {
            auto* widget = h.Frame().findChild<QWidget*>(pane);
            return widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
        };
        for (const auto& p : panes) {
            QVERIFY2(access(p.pane), p.pane);
            QCOMPARE(access(p.pane)->role(), QAccessible::StaticText);
            QCOMPARE(access(p.pane)->text(QAccessible::Name), p.before);
            QCOMPARE(access(p.pane)->text(QAccessible::Description), p.description);
        }
        h.Open();
        h.Online();
        h.Shared().udpLinkCounter = 5;
        h.Frame().OnCommand(kCmdUploadRelease);
        h.Frame().RefreshUi();
        for (const auto& p : panes)
            QCOMPARE(access(p.pane)->text(QAccessible::Name), p.after);
    }

    // A menu entry pressed through the accessibility bus while a modal dialog is open runs no
    // command; with the dialog closed it does.
    void noCommandPastAModalDialog() {
        Harness h;
        h.Open();
        h.Frame().RefreshUi();
        QAction* action = h.Frame().Action(kCmdProjectSettings);
        QVERIFY(action && action->isEnabled());
        QAccessibleInterface* entry = nullptr;
        for (QObject* o : action->associatedObjects()) {
            QAccessibleInterface* menu =
                qobject_cast<QMenu*>(o) ? QAccessible::queryAccessibleInterface(o) : nullptr;
            for (int i = 0; menu && i < menu->childCount(); ++i)
                if (menu->child(i)->object() == action) entry = menu->child(i);
        }
        QVERIFY(entry && entry->actionInterface());
        const auto press = [entry] {
            entry->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        };
        QDialog modal(&h.Frame());
        int during = -1;
        WhenModal([&](QWidget*) {
            press();
            during = h.ui.settingsRuns;
            modal.reject();
        });
        modal.exec();
        QCOMPARE(during, 0);
        press();
        QCOMPARE(h.ui.settingsRuns, 1);
    }

    void threadMessages() {
        Harness h;
        h.Open();
        // Posted from another thread, handled on this one.
        std::thread poster([&h] { h.Frame().Port().Post({Msg::ConnectionDown, 0, 0, {}}); });
        poster.join();
        QTRY_COMPARE(h.Shared().connection.load(), ConnectionStatus::NotConnected);
        QCOMPARE(h.Frame().ToolbarImage(6), int(kImageNotConnected));
        QCOMPARE(h.Frame().PaneText(3), QStringLiteral("NOT CONNECTED"));
        QVERIFY(h.Frame().Action(kCmdConnection)->isChecked());
        h.Frame().Port().Post({Msg::PortOpen, 0, 0, {}});
        QTRY_COMPARE(h.Shared().connection.load(), ConnectionStatus::Offline);
        QCOMPARE(h.Frame().ToolbarImage(6), int(kImageConnected));
        h.Online();
        h.Frame().RefreshUi();
        QCOMPARE(h.Frame().PaneText(3), QStringLiteral("ONLINE"));
        QCOMPARE(h.Frame().PaneIcon(3), kIconConnected);
        h.Shared().udpLinkCounter = 5;
        h.Frame().RefreshUi();
        QCOMPARE(h.Frame().PaneText(2), QStringLiteral("TCP IKB connected              "));
        QCOMPARE(h.Frame().PaneIcon(2), kIconConnected);
        // A state record reaches the view that asked for it, as a copy.
        std::vector<uint8_t> got;
        QObject::connect(&h.Frame().Events(), &ModelEvents::moduleState,
                         [&got](const ModuleStateRecord& r) {
                             got.assign(r.bytes.begin(), r.bytes.begin() + 3);
                         });
        std::vector<uint8_t> record(kModuleStateBytes);
        record[0] = 1;
        record[1] = 2;
        record[2] = 3;
        h.Frame().Port().Post({Msg::ModuleState, 0, 0, record});
        QTRY_COMPARE(got, (std::vector<uint8_t>{1, 2, 3}));
    }

    // The thread's request to end its UDP connection after the report.
    void automaticDisconnection() {
        Harness h;
        h.files.commType = kCommUdp;
        h.Open();
        h.Frame().Port().Post({Msg::EndUdp, 0, 0, {}});
        // The request is handled in the event loop, where the window stops the connection itself;
        // the single Stop shows that no restart follows.
        QTRY_VERIFY(!h.comm.running);
        QCOMPARE(Calls(h.comm), QStringList{"Stop"});
    }

    void connectionCommand() {
        Harness h;
        h.Open();
        h.Shared().uploadRelease = true;
        // Both releases are set to show the difference: ending the connection clears the upload
        // but keeps autosync.
        h.Shared().autosyncRelease = true;
        h.Frame().OnCommand(kCmdConnection);
        QCOMPARE(Calls(h.comm), QStringList{"Stop"});
        QCOMPARE(h.Shared().connection.load(), ConnectionStatus::NotConnected);
        QVERIFY(!h.Shared().uploadRelease);
        QVERIFY(h.Shared().autosyncRelease);
        // The same command works as a switch. With the connection ended it starts a new one, of
        // the type the project names, and the state returns to Offline.
        h.Frame().OnCommand(kCmdConnection);
        QCOMPARE(Calls(h.comm), (QStringList{"Stop", "StartSerial"}));
        QCOMPARE(h.Shared().connection.load(), ConnectionStatus::Offline);
    }

    void serialPortRestartsTheConnection() {
        Harness h;
        h.Open();
        // One port for the first command. The second finds the script empty, which counts as
        // cancelling the dialog.
        h.ui.ports = {QStringLiteral("COM5")};
        h.Frame().OnCommand(kCmdSerialPort);
        QCOMPARE(h.Doc().settings.serialPort, std::string("COM5"));
        QCOMPARE(Calls(h.comm), (QStringList{"Stop", "StartSerial"}));
        // Cancel keeps the name and still restarts.
        h.comm.calls.clear();
        h.Frame().OnCommand(kCmdSerialPort);
        QCOMPARE(h.Doc().settings.serialPort, std::string("COM5"));
        QCOMPARE(Calls(h.comm), (QStringList{"Stop", "StartSerial"}));
        // With no connection running (ended, or its port would not open) a choice starts one.
        h.Frame().OnCommand(kCmdConnection);
        // Drops the Stop of the command before, so that the comparison below shows a start alone:
        // there is nothing left to stop.
        h.comm.calls.clear();
        h.ui.ports = {QStringLiteral("COM6")};
        h.Frame().OnCommand(kCmdSerialPort);
        QCOMPARE(Calls(h.comm), QStringList{"StartSerial"});
        // Without a project nothing starts.
        h.Frame().OnCommand(kCmdCloseProject);
        h.comm.calls.clear();
        h.Frame().OnCommand(kCmdSerialPort);
        QVERIFY(h.comm.calls.empty());
    }

    void logParameterExchange() {
        Harness h;
        h.Open();
        h.Shared().selectedDevice = 1;
        h.Online();
        // Yes for the writing of the parameters and No for the reading; the order of the answers
        // is the order of the two commands.
        h.ui.answers = {MsgAnswer::Yes, MsgAnswer::No};
        h.Frame().OnCommand(kCmdLogParamDownload);
        h.Online();
        h.Frame().OnCommand(kCmdLogParamUpload);
        // Confirming sets a countdown in the shared state to 4, and No leaves the other one at 0.
        // The commands thus hand their request over through this state.
        QCOMPARE(h.Shared().logParamWriteCountdown.load(), 4);
        QCOMPARE(h.Shared().logParamReadCountdown.load(), 0);
        QCOMPARE(h.ui.AskedTexts(), (QStringList{"VokLog Parameter zum Vok senden ?",
                                                 "VokLog Parameter vom Vok lesen ?"}));
        QCOMPARE(h.ui.asked[0].caption, QStringLiteral("VokLog"));
    }

    void recentEntries() {
        Harness h;
        h.Doc().settings.recent[0] = {"Halle", "/p/Halle/VokCfg.inf"};
        // An entry with neither name nor path is disabled, unlike the untouched third one, which
        // shows the placeholder and can be chosen.
        h.Doc().settings.recent[1] = {"", ""};
        h.Frame().RefreshUi();
        QCOMPARE(h.Frame().Action(kCmdRecent1)->text(),
                 QStringLiteral("&1. Halle - /p/Halle/VokCfg.inf"));
        QVERIFY(h.Frame().Action(kCmdRecent1)->isEnabled());
        QVERIFY(!h.Frame().Action(kCmdRecent2)->isEnabled());
        QVERIFY(h.Frame().Action(kCmdRecent3)->isEnabled());  // "..."
        h.Frame().OnCommand(kCmdRecent1);
        QCOMPARE(h.files.opened.at(0), std::filesystem::path("/p/Halle/VokCfg.inf"));
        // An entry whose project does not open falls back to the open dialog.
        h.files.openResult = false;
        h.ui.answers = {MsgAnswer::Yes};  // close the open project
        h.Frame().OnCommand(kCmdRecent3);
        QCOMPARE(h.ui.AskedTexts(), QStringList{"Projekt Demo schließen ?"});
        QCOMPARE(h.files.opened.at(1), std::filesystem::path());
        QCOMPARE(h.ui.fileDialogs, 1);
    }

    void demoProjectThroughTheFileLayer() {
        QTemporaryDir tmp;
        const std::filesystem::path root = tmp.path().toStdString();
        // Worked on as a copy, because the question at the end saves into the project and the demo
        // data in the source tree must stay as it is.
        std::filesystem::copy(std::filesystem::path(TROVANA_SOURCE_DIR) / "data" / "demo", root,
                              std::filesystem::copy_options::recursive);
        const auto mainFile = root / "VokCfg.inf";
        ClearSettings();
        AppSettings().PutSetting("Language", "0");
        ScriptedUi ui;
        // The real file layer in place of the fake one, so loading and saving go through actual
        // files. The user stays scripted, and no connection is given.
        StorageProjectFiles files;
        AppOptions options;
        options.programDir = GuiBuildDir();
        options.ui = &ui;
        options.files = &files;
        options.maximised = false;
        options.openAtStart = mainFile;  // as from the command line
        CTrovana3App app(options);
        QVERIFY(app.InitInstance());
        CMainFrame& f = *app.MainFrame();
        QVERIFY(app.Doc().TablesCreated());
        QCOMPARE(f.windowTitle(), QStringLiteral("Vok Parameter - Demo  (%1)")
                                      .arg(QString::fromStdString(mainFile.string())));
        QCOMPARE(app.Doc().settings.recent[0].name, std::string("Demo"));
        QCOMPARE(app.Doc().settings.recent[0].dir, mainFile.string());
        QVERIFY(!f.ProgressDisplay()->Active());
        QCOMPARE(f.PaneText(0), QStringLiteral("Bereit"));
        const QString console = f.Console()->toPlainText();
        // The order counts: loading reports its end first and the releases are locked after it.
        // The whole console text is printed if this fails.
        QVERIFY2(console.contains("Done\nVOK-Download gesperrt ..."), qPrintable(console));
        QVERIFY(ui.asked.empty());

        // A change, saved through the question at the end; the settings keep the project.
        app.Doc().SetModified();
        QVERIFY(f.windowTitle().endsWith('*'));
        ui.answers = {MsgAnswer::Yes};
        QVERIFY(f.close());
        // The save worked, so the mark for changes is gone before the tables are. A failed save
        // would have kept both, along with the window.
        QVERIFY(!app.Doc().IsModified());
        QVERIFY(!app.Doc().TablesCreated());
        QCOMPARE(AppSettings().GetSetting("LastPrjDir1"),
                 QString::fromStdString(mainFile.string()));
    }

    void madeConnectionEndsWithTheWindow() {
        ClearSettings();
        AppSettings().PutSetting("Language", "0");
        ScriptedUi ui;
        FakeFiles files;
        FakeComm* made = nullptr;
        SharedState* sharedSeen = nullptr;
        AppOptions options;
        options.programDir = GuiBuildDir();
        options.ui = &ui;
        options.files = &files;
        options.maximised = false;
        options.makeComm = [&](SharedState& shared, ConsoleChannel&, const AppSettings&) {
            sharedSeen = &shared;
            auto comm = std::make_unique<FakeComm>();
            made = comm.get();
            return std::unique_ptr<CommHandle>(std::move(comm));
        };
        CTrovana3App app(options);
        QVERIFY(app.InitInstance());
        QCOMPARE(sharedSeen, &app.Shared());
        QVERIFY(app.MainFrame()->Project().OpenProjectFile("/tmp/plant/VokCfg.inf"));
        QVERIFY(made->running);
        QVERIFY(app.MainFrame()->Action(kCmdConnection)->isEnabled());
        app.DestroyMainFrame();
        QVERIFY(!made->running);
    }

    void endsCleanlyWithoutConnection() {
        Harness h(false);
        QVERIFY(!h.Frame().Action(kCmdConnection)->isEnabled());
        // No project is open and nothing is modified, so leaving asks no question. The settings
        // are written nevertheless, with COM1 as the port name, although there was no connection
        // to use it.
        h.Frame().OnCommand(kCmdExit);
        QVERIFY(!h.Frame().isVisible());
        QVERIFY(AppSettings().GetSetting("SerialPort") == "COM1");
    }
};

// Supplies main with an application object, which the widgets need, and runs the slots. The
// generated file is included below because a class with Q_OBJECT defined in a source file needs
// its meta-object code in the same unit.
QTEST_MAIN(MainFrameTest)
#include "main_frame_test.moc"
