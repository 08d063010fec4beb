// The language at start: the stored language, the fallbacks 0, 1, 2 with their messages, and the
// end of the program without any module.
#include <QtTest>
#include <filesystem>

#include "app/language.h"
#include "app/main_frame.h"
#include "app/trovana_app.h"
#include "gui_test_support.h"
#include "text/text_source.h"

using namespace trovana;
using trovana::testing::ScriptedUi;
namespace fs = std::filesystem;

namespace {

const QString kGermanMissing = "German.dll not found !\nPlease reinstall the software";
const QString kEnglishMissing = "English.dll not found !\nPlease reinstall the software";
const QString kFrenchMissing = "French.dll not found !\nPlease reinstall the software";
const QString kNoModule = "No Language DLL has been found,\nPlease resintall the software";

// A program folder holding the built module under the names given ("Dll/English.dll" ...).
fs::path ProgramDir(const QTemporaryDir& tmp, const QStringList& modules) {
    const fs::path dir = tmp.path().toStdString();
    fs::create_directories(dir / "Dll");
    for (const QString& m : modules)
        fs::copy_file(trovana::testing::GuiBuildDir() / "Dll" / "German.dll",
                      dir / m.toStdString());
    return dir;
}

}  // namespace

class LanguageTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void fallbacks_data() {
        QTest::addColumn<QStringList>("modules");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("help");

        QTest::newRow("first start: English missing, German used")
            << QStringList{"Dll/German.dll"} << 1 << QStringList{kEnglishMissing} << true << 0
            << "Help/TrovanaHelpDe.html";
        QTest::newRow("German stored") << QStringList{"Dll/German.dll"} << 0 << QStringList{}
                                       << true << 0 << "Help/TrovanaHelpDe.html";
        QTest::newRow("French present") << QStringList{"Dll/German.dll", "Dll/French.dll"} << 2
                                        << QStringList{} << true << 2 << "Help/TrovanaHelpFr.html";
        QTest::newRow("unknown number: module beside the program, not in Dll")
            << QStringList{"Dll/English.dll"} << 5 << QStringList{kEnglishMissing, kGermanMissing}
            << true << 1 << "Help/TrovanaHelpEn.html";
        QTest::newRow("unknown number found beside the program")
            << QStringList{"English.dll"} << 5 << QStringList{} << true << 5
            << "Help/VokHelpEn.html";
        QTest::newRow("French stored, only English there")
            << QStringList{"Dll/English.dll"} << 2 << QStringList{kFrenchMissing, kGermanMissing}
            << true << 1 << "Help/TrovanaHelpEn.html";
        QTest::newRow("no module at all") << QStringList{} << 0
                                          << QStringList{kGermanMissing, kGermanMissing,
                                                         kEnglishMissing, kFrenchMissing, kNoModule}
                                          << false << 2 << "Help/TrovanaHelpFr.html";
    }

    void fallbacks() {
        QFETCH(QStringList, modules);
        QFETCH(int, stored);
        QFETCH(QStringList, messages);
        QFETCH(bool, loaded);
        QFETCH(int, language);
        QFETCH(QString, help);
        QTemporaryDir tmp;
        const fs::path dir = ProgramDir(tmp, modules);
        ScriptedUi ui;
        int reloads = 0;
        LanguageLoader loader(dir, ui, [&reloads] { ++reloads; });
        QCOMPARE(loader.LoadAtStart(stored), loaded);
        QCOMPARE(ui.AskedTexts(), messages);
        for (const auto& a : ui.asked) {
            QCOMPARE(a.icon, MsgIcon::Stop);
            QVERIFY(a.caption.isNull());
        }
        QCOMPARE(int(loader.CurrentLanguage()), language);
        QCOMPARE(loader.HelpFile(), dir / help.toStdString());
        QVERIFY(reloads >= 1);  // menus and idle text follow every switch
        if (loaded) {
            QVERIFY(Texts().CurrentPath().string().rfind(dir.string(), 0) == 0);
            QCOMPARE(QString::fromLatin1(Texts().Text("GetTextGeneral", 2)),
                     QStringLiteral("Maximum Vok Nummer ist %d!!"));
        }
    }

    void switchingKeepsTheLastModuleWhenTheNewOneIsMissing() {
        QTemporaryDir tmp;
        const fs::path dir = ProgramDir(tmp, {"Dll/German.dll"});
        ScriptedUi ui;
        LanguageLoader loader(dir, ui, nullptr);
        QVERIFY(loader.LoadLanguage(0));
        QVERIFY(!loader.LoadLanguage(2));
        QCOMPARE(ui.AskedTexts(), QStringList{kFrenchMissing});
        QCOMPARE(loader.CurrentLanguage(), 2u);
        // Texts keep coming from the module loaded before.
        QVERIFY(Texts().HasModule());
        QCOMPARE(QString::fromLatin1(Texts().Text("GetTextErrorPassword", 0)),
                 QStringLiteral("Falsches Passwort !"));
    }

    void firstStartOfTheProgram() {
        trovana::testing::ClearSettings();
        ScriptedUi ui;
        AppOptions options;
        options.programDir = trovana::testing::GuiBuildDir();
        options.ui = &ui;
        options.maximised = false;
        CTrovana3App app(options);
        QVERIFY(app.InitInstance());
        QCOMPARE(ui.AskedTexts(), QStringList{kEnglishMissing});
        QVERIFY(app.MainFrame()->close());
        QSettings s(QSettings::IniFormat, QSettings::UserScope, "Quarnel software", "Trovana3");
        QCOMPARE(s.value("Settings/Language").toInt(), 0);
    }

    void programEndsWithoutAnyModule() {
        trovana::testing::ClearSettings();
        QTemporaryDir tmp;
        ScriptedUi ui;
        AppOptions options;
        options.programDir = ProgramDir(tmp, {});
        options.ui = &ui;
        options.maximised = false;
        CTrovana3App app(options);
        QVERIFY(!app.InitInstance());
        QCOMPARE(ui.AskedTexts().last(), kNoModule);
        QVERIFY(app.MainFrame() == nullptr);
    }
};

QTEST_MAIN(LanguageTest)
#include "language_test.moc"
