// The settings store: every entry's default, malformed values, the pane sizes, and the program
// reading them at start and writing them at the end.
#include <QtTest>

#include "app/app_settings.h"
#include "app/main_frame.h"
#include "app/trovana_app.h"
#include "gui_test_support.h"
#include "views/splitter_wnd.h"

using namespace trovana;
using trovana::testing::ScriptedUi;

namespace {

// A fresh store is asked for its path on each call, so the helpers below read and write the same
// file the code under test uses.
QString IniPath() {
    return AppSettings().FileName();
}

// QFile does not create missing directories, so the path is made first. The file closes when f
// goes out of scope, so the content is on disk before the caller opens a store.
void WriteIni(const QByteArray& content) {
    QDir().mkpath(QFileInfo(IniPath()).absolutePath());
    QFile f(IniPath());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

// A file that cannot be opened gives an empty array. A check that some text is present then fails,
// while a check that it is absent passes.
QByteArray ReadIni() {
    QFile f(IniPath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class SettingsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Qt Test runs this before every test function and every data row, so entries written by one
    // case do not feed the next.
    void init() { trovana::testing::ClearSettings(); }

    void storeIsTheUsersIniFile() {
        const QString path = IniPath();
        QVERIFY2(path.startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")), qPrintable(path));
        QVERIFY(path.endsWith("/Quarnel software/Trovana3.ini"));
    }

    // Several fields start with values that differ from the defaults, which shows that reading
    // overwrites a field when its entry is absent instead of leaving it alone.
    void defaultsWhenAbsent() {
        AppSettings s;
        DocSettings d;
        d.serialPort = "X";
        d.adminMinutes = d.userMinutes = 1;
        d.recent[0] = {"n", "d"};
        s.ReadDocSettings(d);
        QCOMPARE(d.serialPort, std::string("COM1"));
        for (const auto& r : d.recent) {
            QCOMPARE(r.name, std::string("..."));
            QCOMPARE(r.dir, std::string());
        }
        QVERIFY(d.adminPassword.empty() && d.userPassword.empty());
        QCOMPARE(d.adminMinutes, 15u);
        QCOMPARE(d.userMinutes, 15u);
        QCOMPARE(s.ReadLanguage(), 1);
        QVERIFY(!s.ReadAutodisconnect());
        QCOMPARE(s.ReadPanes(0), PaneSizes{});
        QCOMPARE(s.GetSetting("NoSuchEntry"), QStringLiteral("0"));
    }

    // "abc", an empty value and "x1" are not numbers, so both times become 15 and the language 1.
    void malformedValuesFallBack() {
        WriteIni(
            "[Settings]\nTimAdmin=abc\nTimUser=\nLanguage=x1\nLastPrjDir1=/a, b/c\n"
            "LastPrjName2=Halle \xc3\xa4\nSerialPort=/dev/ttyUSB0\n"
            "[SplitterWnd]\nPanes_0=-1 300 -1\n");
        AppSettings s;
        DocSettings d;
        s.ReadDocSettings(d);
        QCOMPARE(d.adminMinutes, 15u);
        QCOMPARE(d.userMinutes, 15u);
        QCOMPARE(s.ReadLanguage(), 1);
        // Three numbers instead of four drop the whole entry: the usable 300 is not kept.
        QCOMPARE(s.ReadPanes(0), PaneSizes{});
        // A hand-written value with a comma comes back whole, a name in the code page of the
        // program's strings.
        QCOMPARE(d.recent[0].dir, std::string("/a, b/c"));
        // The file holds the letter as the two UTF-8 bytes C3 A4, and the program's string holds
        // the single byte E4. Paths are not converted this way, see endWriteRoundTrips.
        QCOMPARE(d.recent[1].name, std::string("Halle \xe4"));
        QCOMPARE(d.serialPort, std::string("/dev/ttyUSB0"));
    }

    // The whole value must be a number that fits 32 bits, blanks aside. 4294967295 is the last
    // that fits; 4294967296 is one more and gives the default 15, as does "7min".
    void numbersAsStored_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<uint>("minutes");
        QTest::newRow("plain") << QByteArray("7") << 7u;
        QTest::newRow("blanks") << QByteArray(" 8 ") << 8u;
        QTest::newRow("negative wraps as the store's unsigned") << QByteArray("-1") << 4294967295u;
        QTest::newRow("largest") << QByteArray("4294967295") << 4294967295u;
        QTest::newRow("too large") << QByteArray("4294967296") << 15u;
        QTest::newRow("trailing text") << QByteArray("7min") << 15u;
    }
    void numbersAsStored() {
        QFETCH(QByteArray, value);
        QFETCH(uint, minutes);
        WriteIni("[Settings]\nTimAdmin=" + value + "\n");
        DocSettings d;
        AppSettings().ReadDocSettings(d);
        QCOMPARE(d.adminMinutes, minutes);
    }

    // This entry is read more loosely than the minutes: "  12abc" counts as 12 and switches on,
    // where "7min" above is refused. A negative number is off, so the rule is greater than zero,
    // not merely different from zero.
    void autodisconnect_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("on");
        QTest::newRow("on") << QByteArray("1") << true;
        QTest::newRow("off") << QByteArray("-1") << false;
        QTest::newRow("zero") << QByteArray("0") << false;
        QTest::newRow("leading digits") << QByteArray("  12abc") << true;
        QTest::newRow("text") << QByteArray("yes") << false;
    }
    void autodisconnect() {
        QFETCH(QByteArray, value);
        QFETCH(bool, on);
        WriteIni("[Settings]\nAutodisconnect=" + value + "\n");
        QCOMPARE(AppSettings().ReadAutodisconnect(), on);
    }

    // The text needs exactly four numbers, of which the second and the fourth are the two sizes.
    // With another count or a word among them both sizes become 150, even if one of them was
    // readable.
    void panes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("size0");
        QTest::addColumn<int>("size1");
        QTest::newRow("default") << "-1 150 -1 150" << 150 << 150;
        QTest::newRow("300") << "-1 300 -1 150" << 300 << 150;
        QTest::newRow("extra blanks") << "  -1  220 -1 90 " << 220 << 90;
        QTest::newRow("three numbers") << "-1 300 -1" << 150 << 150;
        QTest::newRow("five numbers") << "-1 300 -1 150 7" << 150 << 150;
        QTest::newRow("text") << "-1 abc -1 150" << 150 << 150;
        QTest::newRow("empty") << "" << 150 << 150;
    }
    void panes() {
        QFETCH(QString, text);
        QFETCH(int, size0);
        QFETCH(int, size1);
        const PaneSizes p = ParsePanes(text);
        QCOMPARE(p.size0, size0);
        QCOMPARE(p.size1, size1);
        // Formatting and parsing must undo each other, also for the default sizes that a refused
        // text produced.
        QCOMPARE(ParsePanes(FormatPanes(p)), p);
    }

    // A name listed in the section gives its device. An unlisted COM name counts down by one, COM2
    // to ttyS1, and a path passes unchanged. The map holds just the one listed entry, not the
    // derived names.
    void serialPortNames() {
        WriteIni("[SerialPortMap]\nCOM3=/dev/serial/by-id/usb-FTDI-port0\n");
        AppSettings s;
        QCOMPARE(s.SerialDevice("COM3"), QStringLiteral("/dev/serial/by-id/usb-FTDI-port0"));
        QCOMPARE(s.SerialDevice("COM2"), QStringLiteral("/dev/ttyS1"));
        QCOMPARE(s.SerialDevice("/dev/ttyUSB0"), QStringLiteral("/dev/ttyUSB0"));
        QCOMPARE(s.ReadSerialPortMap().size(), size_t{1});
    }

    // The limits of the round trip are an empty project name, which must not come back as "...",
    // and zero minutes, which must not come back as 15.
    void endWriteRoundTrips() {
        DocSettings d;
        d.serialPort = "COM7";
        d.recent[0] = {"Plant \xe4", "/home/u/Plant/VokCfg.inf"};
        d.recent[2] = {"Hall\xe9", "/p/Hall\xc3\xa9/VokCfg.inf"};  // name 1252, path UTF-8
        d.recent[3] = {"", ""};
        d.adminPassword = "$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA";
        d.adminMinutes = 3;
        d.userMinutes = 0;
        {
            // The writing store ends with this block, before the file is read and a second store
            // is opened, so the values compared below come from the file.
            AppSettings s;
            s.WriteDocSettings(d, 0);
        }
        const QByteArray ini = ReadIni();
        QVERIFY(ini.contains("[Settings]"));
        QVERIFY(ini.contains("Language=0"));
        QVERIFY(ini.contains("TimUser=0"));
        DocSettings back;
        AppSettings s;
        s.ReadDocSettings(back);
        QCOMPARE(back.serialPort, d.serialPort);
        QCOMPARE(back.recent[0].name, d.recent[0].name);
        QCOMPARE(back.recent[0].dir, d.recent[0].dir);
        QCOMPARE(back.recent[2].name, d.recent[2].name);
        QCOMPARE(back.recent[2].dir, d.recent[2].dir);
        // Array index 2 is entry 3 in the file, as the entries count from one. The name's byte E9
        // is written as UTF-8, C3 A9.
        QVERIFY(ini.contains("LastPrjName3=Hall\xc3\xa9"));
        QCOMPARE(back.recent[3].name, std::string());
        QCOMPARE(back.adminPassword, d.adminPassword);
        QCOMPARE(back.adminMinutes, 3u);
        QCOMPARE(back.userMinutes, 0u);
        QCOMPARE(s.ReadLanguage(), 0);
    }

    // Follows one file through a whole run: values reach the document at start, changes stay in
    // memory until the main window closes, and the pane sizes are written later still, when the
    // window is destroyed.
    void programReadsAtStartAndWritesAtEnd() {
        WriteIni(
            "[Settings]\nLanguage=0\nSerialPort=COM4\nLastPrjName1=Halle\n"
            "LastPrjDir1=/p/VokCfg.inf\nTimAdmin=7\nTimUser=oops\nAutodisconnect=1\n"
            "[SplitterWnd]\nPanes_0=-1 300 -1 150\n");
        ScriptedUi ui;
        AppOptions options;
        options.programDir = trovana::testing::GuiBuildDir();
        options.ui = &ui;
        options.maximised = false;
        CTrovana3App app(options);
        QVERIFY(app.InitInstance());
        QVERIFY(ui.asked.empty());  // German is there: no message
        QCOMPARE(app.Doc().settings.serialPort, std::string("COM4"));
        QCOMPARE(app.Doc().settings.recent[0].name, std::string("Halle"));
        QCOMPARE(app.Doc().settings.adminMinutes, 7u);
        QCOMPARE(app.Doc().settings.userMinutes, 15u);
        QVERIFY(app.Shared().autoDisconnect);
        CMainFrame* frame = app.MainFrame();
        frame->resize(900, 700);
        QVERIFY(QTest::qWaitForWindowExposed(frame));
        // The splitter takes its real sizes only once the window is laid out, so the comparison is
        // repeated until it holds.
        QTRY_COMPARE(frame->Splitter()->sizes().value(0), 300);
        QCOMPARE(frame->windowTitle(), QStringLiteral("Trovana"));

        // Changed while running, written once at the end.
        app.Doc().settings.serialPort = "COM9";
        app.Doc().settings.recent[1] = {"Zweite", "/q/VokCfg.inf"};
        // The changed port must not reach the file before the close below.
        QVERIFY(!ReadIni().contains("COM9"));
        QVERIFY(frame->close());
        const QByteArray ini = ReadIni();
        QVERIFY(ini.contains("SerialPort=COM9"));
        QVERIFY(ini.contains("LastPrjName2=Zweite"));
        // "oops" was read as 15, and that value now replaces the text in the file.
        QVERIFY(ini.contains("TimUser=15"));
        QVERIFY(ini.contains("Language=0"));
        // The pane sizes when the splitter goes, with the main window.
        frame->Splitter()->setSizes({220, 400});
        // The splitter may adjust the requested 220 and 400 to the width it has, so the sizes it
        // really took are compared. They must be fetched before the window and its splitter are
        // destroyed.
        const QList<int> sizes = frame->Splitter()->sizes();
        app.DestroyMainFrame();
        QCOMPARE(AppSettings().ReadPanes(0).size0, sizes[0]);
        QCOMPARE(AppSettings().ReadPanes(0).size1, sizes[1]);
    }
};

QTEST_MAIN(SettingsTest)
#include "settings_test.moc"
