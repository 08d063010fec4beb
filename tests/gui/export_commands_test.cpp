// The export selection dialog and the two export commands of the main window on a copy of the
// demo plant: which devices the dialog hands over, and the files and console lines that follow.
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>
#include <vector>

#include "app/app_settings.h"
#include "app/command_ids.h"
#include "app/main_frame.h"
#include "app/storage_project_files.h"
#include "app/trovana_app.h"
#include "comm/operator_session.h"
#include "dialogs/select_vok_scl_dlg.h"
#include "gui_test_support.h"
#include "model/progress.h"
#include "storage/doc_export.h"
#include "test_support.h"
#include "views/console_view.h"
#include "views/progress_bar.h"

using namespace trovana;
using namespace trovana::testing;

namespace {

using DialogScript = std::function<void(CSelectVokSclDlg&)>;

// Works the next export dialog once it is shown; the script ends with accept() or reject().
void OnNextDialog(DialogScript script) {
    // Must be called before the command that opens the dialog, because that command blocks in the
    // dialog's event loop, and the timer fires there.
    QTimer::singleShot(0, [script] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<CSelectVokSclDlg*>(w);
            // Returning ends the search, so the script runs once, on the first visible dialog.
            if (dialog != nullptr && dialog->isVisible()) return script(*dialog);
        }
        // No dialog is up yet, so the search is queued again for the next pass of the event loop.
        // The script is captured by value because the original parameter is gone by then.
        OnNextDialog(script);
    });
}

// Takes row indexes, not device numbers, and adds to what is already selected.
void SelectRows(CSelectVokSclDlg& dialog, std::initializer_list<int> rows) {
    for (const int row : rows)
        dialog.List()->item(row)->setSelected(true);
}

// Drops the end marks wherever they stand, so a gap in the middle would not show here;
// selectionFromRows() checks for that itself.
std::vector<uint32_t> Listed(const ExportSelection& s) {
    std::vector<uint32_t> out;
    for (const uint32_t d : s)
        if (d != kExportListEnd) out.push_back(d);
    return out;
}

struct Program {
    DemoCopy copy;
    ScriptedUi ui;
    StorageProjectFiles files;
    FakeComm comm;
    std::unique_ptr<CTrovana3App> app;

    Program() : app(StartScriptedApp(ui, files, &comm)) {
        if (!Frame().Project().OpenProjectFile(copy.Main())) qFatal("demo does not open");
        Frame().Console()->Clear();
    }
    CMainFrame& Frame() { return *app->MainFrame(); }
    DeviceRange Range() { return Frame().Session().SelectableDevices(); }
    QStringList ConsoleLines() {
        QStringList lines = Frame().Console()->toPlainText().split('\n');
        while (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
    QString DocFile(const char* name) const {
        return QString::fromStdString((copy.Path() / "Doc" / name).string());
    }
    std::set<std::string> WrittenIn(const char* folder) const {
        std::set<std::string> out;
        for (const std::string& f : copy.Written())
            if (f.rfind(std::string(folder) + "/", 0) == 0) out.insert(f);
        return out;
    }
};

}  // namespace

class ExportCommandsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void initTestCase() { QVERIFY(LoadGerman()); }

    void selectionFromRows_data() {
        QTest::addColumn<std::vector<int>>("rows");
        QTest::addColumn<int>("lowest");
        QTest::addColumn<int>("highest");
        QTest::addColumn<std::vector<uint32_t>>("devices");
        QTest::newRow("none") << std::vector<int>{} << 1 << 5 << std::vector<uint32_t>{};
        // A device is its row plus the lowest number: rows 0, 2 and 4 with lowest 3 give 3, 5 and
        // 7.
        QTest::newRow("offset by the lowest")
            << std::vector<int>{0, 2, 4} << 3 << 7 << std::vector<uint32_t>{3, 5, 7};
        // Rows count only below the highest number. With lowest 0 and highest 2, row 2 is dropped,
        // although it would be device 2.
        QTest::newRow("at most highest rows")
            << std::vector<int>{0, 1, 2} << 0 << 2 << std::vector<uint32_t>{0, 1};
        std::vector<int> many(80);
        for (int i = 0; i < 80; ++i)
            many[static_cast<size_t>(i)] = i;
        std::vector<uint32_t> first75(75);
        for (uint32_t i = 0; i < 75; ++i)
            first75[i] = i + 1;
        // 80 rows are selected but the list ends after 75 devices, here 1 to 75; the rest is cut
        // off without an error.
        QTest::newRow("at most 75") << many << 1 << 80 << first75;
    }
    void selectionFromRows() {
        QFETCH(std::vector<int>, rows);
        QFETCH(int, lowest);
        QFETCH(int, highest);
        QFETCH(std::vector<uint32_t>, devices);
        const ExportSelection s = MakeExportSelection(rows, lowest, highest);
        QCOMPARE(Listed(s), devices);
        // Every slot after the devices must hold the end mark. With three devices, for example,
        // that is slot 3 onwards, which together with the comparison above rules out gaps.
        for (size_t i = devices.size(); i < s.size(); ++i)
            QCOMPARE(s[i], kExportListEnd);
    }

    void dialogOffersAndSelects() {
        CSelectVokSclDlg offered(true, 2, 5);
        QCOMPARE(offered.windowTitle(), QStringLiteral("VOK auswählen"));
        QVERIFY(offered.FilePerDeviceBox()->isEnabled());
        QVERIFY(offered.FilePerDeviceBox()->isChecked());
        // 2 to 5 inclusive makes four rows, and the row texts carry the device number, not the
        // row.
        QCOMPARE(offered.List()->count(), 4);
        QCOMPARE(offered.List()->item(0)->text(), QStringLiteral("Vok 2"));
        QCOMPARE(offered.List()->item(3)->text(), QStringLiteral("Vok 5"));
        QVERIFY(offered.List()->selectedItems().isEmpty());
        offered.SelectAll();
        offered.accept();
        QVERIFY(offered.FilePerDevice());
        QCOMPARE(Listed(offered.Devices()), (std::vector<uint32_t>{2, 3, 4, 5}));

        CSelectVokSclDlg plain(false, 1, 4);
        // Without the offer the box is both disabled and unchecked, so FilePerDevice() gives
        // false.
        QVERIFY(!plain.FilePerDeviceBox()->isEnabled());
        QVERIFY(!plain.FilePerDeviceBox()->isChecked());
        plain.SelectAll();
        plain.DeselectAll();
        // Selected in falling order but handed over in rising order: rows 1 and 3 become devices 2
        // and 4.
        SelectRows(plain, {3, 1});
        plain.accept();
        QVERIFY(!plain.FilePerDevice());
        QCOMPARE(Listed(plain.Devices()), (std::vector<uint32_t>{2, 4}));
    }

    // With no device chosen OK is not available: Enter leaves the dialog open, a click on a
    // device offers OK, a second click takes it back; cancelled, nothing is written or said.
    void nothingChosenOffersNoOk() {
        Program p;
        bool okWithNone = true;
        bool openAfterEnter = false;
        bool okWithOne = false;
        bool okAfterUntick = true;
        OnNextDialog([&](CSelectVokSclDlg& d) {
            QAbstractButton* ok = nullptr;
            for (QAbstractButton* b : d.findChildren<QPushButton*>())
                if (b->text() == QStringLiteral("OK")) ok = b;
            QVERIFY(ok);
            okWithNone = ok->isEnabled();
            QTest::keyClick(&d, Qt::Key_Return);
            openAfterEnter = d.isVisible();
            const QRect first = d.List()->visualItemRect(d.List()->item(0));
            QTest::mouseClick(d.List()->viewport(), Qt::LeftButton, {}, first.center());
            okWithOne = ok->isEnabled();
            QTest::mouseClick(d.List()->viewport(), Qt::LeftButton, {}, first.center());
            okAfterUntick = ok->isEnabled();
            QTest::keyClick(&d, Qt::Key_Escape);
        });
        p.Frame().OnCommand(kCmdExportDoc);
        QVERIFY(!okWithNone);
        QVERIFY(openAfterEnter);
        QVERIFY(okWithOne);
        QVERIFY(!okAfterUntick);
        QVERIFY(!p.ConsoleLines().contains(QStringLiteral("Export: All files done.")));
        QVERIFY(p.WrittenIn("Doc").empty());
    }

    void documentationPerDevice() {
        Program p;
        QVERIFY(p.Frame().Action(kCmdExportDoc)->isEnabled());
        const int lowest = p.Range().lowest;
        // Starts as false, so the check below also fails if the script never ran.
        bool offered = false;
        OnNextDialog([&offered](CSelectVokSclDlg& d) {
            offered = d.FilePerDeviceBox()->isEnabled() && d.FilePerDeviceBox()->isChecked();
            SelectRows(d, {0, 2});
            d.accept();
        });
        p.Frame().OnCommand(kCmdExportDoc);
        QVERIFY(offered);
        // The number is padded to two digits, so device 1 gives Vok_01.txt.
        const QString first = QStringLiteral("Vok_%1.txt").arg(lowest, 2, 10, QLatin1Char('0'));
        const QString third = QStringLiteral("Vok_%1.txt").arg(lowest + 2, 2, 10, QLatin1Char('0'));
        const std::set<std::string> docs = p.WrittenIn("Doc");
        QVERIFY(docs.count("Doc/" + first.toStdString()));
        QVERIFY(docs.count("Doc/" + third.toStdString()));
        QVERIFY(!docs.count("Doc/VokGlobalDocu.txt"));
        QVERIFY(p.WrittenIn("Scl").empty());
        // The files are there when the command returns, but the console may get its lines later,
        // so they are polled. There is one line for each chosen device, then the closing line.
        QTRY_COMPARE(p.ConsoleLines().mid(p.ConsoleLines().size() - 3),
                     (QStringList{p.DocFile(first.toLatin1().constData()) + " .. done",
                                  p.DocFile(third.toLatin1().constData()) + " .. done",
                                  "Export: All files done."}));
        QVERIFY(p.ui.asked.empty());
    }

    void documentationCombined() {
        Program p;
        OnNextDialog([](CSelectVokSclDlg& d) {
            d.FilePerDeviceBox()->setChecked(false);
            d.SelectAll();
            d.accept();
        });
        p.Frame().OnCommand(kCmdExportDoc);
        const std::set<std::string> docs = p.WrittenIn("Doc");
        QVERIFY(docs.count("Doc/VokGlobalDocu.txt"));
        // Neither kind of report may appear beside the other: with the box unchecked, no file for
        // a single device is written.
        for (const std::string& f : docs)
            QVERIFY2(f.find("Vok_") == std::string::npos, f.c_str());
        QVERIFY(!ReadFileBytes(p.copy.Path() / "Doc" / "VokGlobalDocu.txt").empty());
        QTRY_COMPARE(p.ConsoleLines().last(), QStringLiteral("Export: All files done."));
        // The combined report ends with the closing line alone; the lines with a file path belong
        // to the reports per device.
        QVERIFY(!p.ConsoleLines().join('\n').contains(" .. done"));
    }

    // A long export shows how far it is: a step per device report in the status bar's progress,
    // which is gone when the command ends.
    void documentationShowsItsProgress() {
        // Notes the calls in order as plain text. The second number and the flag of Create() are
        // left out, so the test does not depend on them.
        struct Recorder final : Progress {
            QStringList calls;
            void Create(const std::string& text, int, int maximum, bool) override {
                calls << QStringLiteral("Create %1 %2")
                             .arg(QString::fromStdString(text))
                             .arg(maximum);
            }
            void SetText(const std::string& text) override {
                calls << QString::fromStdString(text);
            }
            void Step() override { calls << QStringLiteral("Step"); }
            void Destroy() override { calls << QStringLiteral("Destroy"); }
        };
        Program p;
        const DeviceRange range = p.Range();
        QCOMPARE(range.highest - range.lowest, 2);  // the demo plant's three devices
        ExportSelection all;
        // Filled with end marks first, so the slots after the three devices end the list.
        all.fill(kExportListEnd);
        for (int d = range.lowest; d <= range.highest; ++d)
            all[static_cast<size_t>(d - range.lowest)] = static_cast<uint32_t>(d);
        Recorder r;
        QVERIFY(ExportDocumentation(p.app->Doc(), all, true, &r));
        // The percentage is the finished share rounded down: 1 of 3 is 33, 2 of 3 is 66. After the
        // last device no text or step follows, only Destroy, so three devices give two steps.
        QCOMPARE(r.calls, (QStringList{"Create 0% complete 3", "33% complete", "Step",
                                       "66% complete", "Step", "Destroy"}));
        OnNextDialog([](CSelectVokSclDlg& d) {
            d.SelectAll();
            d.accept();
        });
        p.Frame().OnCommand(kCmdExportDoc);
        QTRY_COMPARE(p.ConsoleLines().last(), QStringLiteral("Export: All files done."));
        // The direct call above used the recorder. This one goes through the window's own progress
        // display, which must be released once the command is done.
        QVERIFY(!p.Frame().ProgressDisplay()->Active());
    }

    // A report that cannot be written: the devices before it stay reported, the check ends.
    void documentationMissingFile() {
        Program p;
        const int lowest = p.Range().lowest;
        const QString second =
            QStringLiteral("Vok_%1.txt").arg(lowest + 1, 2, 10, QLatin1Char('0'));
        // A directory with the name of the second report keeps a file of that name from being
        // opened for writing, whatever rights the test runs with.
        std::filesystem::create_directories(p.copy.Path() / "Doc" / second.toStdString());
        OnNextDialog([](CSelectVokSclDlg& d) {
            SelectRows(d, {0, 1, 2});
            d.accept();
        });
        p.Frame().OnCommand(kCmdExportDoc);
        QCOMPARE(p.ui.AskedTexts(), QStringList{"File does not exist"});
        QCOMPARE(p.ui.asked.front().icon, MsgIcon::Exclamation);
        QVERIFY(p.ui.asked.front().caption.isEmpty());
        const QStringList lines = p.ConsoleLines();
        const QString first = QStringLiteral("Vok_%1.txt").arg(lowest, 2, 10, QLatin1Char('0'));
        // The first device was finished before the failure, so its line stays. The closing line
        // must be missing, because it would report the whole export as complete.
        QVERIFY(lines.contains(p.DocFile(first.toLatin1().constData()) + " .. done"));
        QVERIFY(!lines.contains("Export: All files done."));
    }

    void plcSource() {
        Program p;
        QVERIFY(p.Frame().Action(kCmdExportScl)->isEnabled());
        // Starts as true, the opposite of what is expected, so a script that never ran makes the
        // check fail.
        bool offered = true;
        OnNextDialog([&offered](CSelectVokSclDlg& d) {
            offered = d.FilePerDeviceBox()->isEnabled() || d.FilePerDeviceBox()->isChecked();
            d.SelectAll();
            d.accept();
        });
        p.Frame().OnCommand(kCmdExportScl);
        QVERIFY(!offered);
        // The whole set is compared, so an additional file fails the test as well as a missing
        // one. The tables are common to all selected devices, which is why there is no file per
        // device.
        QCOMPARE(
            p.WrittenIn("Scl"),
            (std::set<std::string>{"Scl/DB_VK_DistanceTable.scl", "Scl/DB_VK_LayoutTable.scl",
                                   "Scl/DB_VK_ParameterTableVK.scl", "Scl/DB_VK_SpeedTable.scl"}));
        QVERIFY(p.WrittenIn("Doc").empty());
        // One line for each table in the order of creation, then Done.
        QTRY_COMPARE(p.ConsoleLines().mid(p.ConsoleLines().size() - 5),
                     (QStringList{"Creating DB_VK_ParamTableVK.scl... Ok",
                                  "Creating DB_VK_LayoutTable.scl... Ok",
                                  "Creating DB_VK_SpeedTable.scl... Ok",
                                  "Creating DB_VK_DistanceTable.scl... Ok", "Done"}));
    }

    void cancelWritesNothing() {
        // The casts give both commands the type int, which the list needs to have a single element
        // type.
        for (const int command : {int(kCmdExportDoc), int(kCmdExportScl)}) {
            // A new copy for each command, so that nothing written by the first could be taken for
            // the work of the second.
            Program p;
            OnNextDialog([](CSelectVokSclDlg& d) {
                // Devices are selected before the dialog is cancelled, so an empty selection
                // cannot be the reason that nothing is written.
                d.SelectAll();
                d.reject();
            });
            p.Frame().OnCommand(command);
            QVERIFY(p.WrittenIn("Doc").empty());
            QVERIFY(p.WrittenIn("Scl").empty());
            QVERIFY(p.ConsoleLines().isEmpty());
        }
    }
};

QTEST_MAIN(ExportCommandsTest)
#include "export_commands_test.moc"
