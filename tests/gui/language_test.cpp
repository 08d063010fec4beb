// The language at start: the stored language, the fallbacks 0, 1, 2 with their messages, the
// quiet first start, the end of the program without any module, and Qt's own texts.
#include <QtTest>
#include <filesystem>

#include "app/language.h"
#include "app/main_frame.h"
#include "app/trovana_app.h"
#include "gui_test_support.h"
#include "text/text_source.h"
#include "views/console_view.h"

using namespace trovana;
using trovana::testing::ScriptedUi;
namespace fs = std::filesystem;

namespace {

// These texts are compared character for character with what the loader passes to Ask, so a change
// of wording has to be made in both places.
const QString kGermanMissing = "German.dll not found !\nPlease reinstall the software";
const QString kEnglishMissing = "English.dll not found !\nPlease reinstall the software";
const QString kFrenchMissing = "French.dll not found !\nPlease reinstall the software";
const QString kNoModule = "No Language DLL has been found,\nPlease resintall the software";

// A program folder holding the built module under the names given ("Dll/English.dll" ...).
fs::path ProgramDir(const QTemporaryDir& tmp, const QStringList& modules) {
    // The folder belongs to tmp and disappears with it, so the caller must keep tmp alive as long
    // as the path is used.
    const fs::path dir = tmp.path().toStdString();
    // Dll is created even when no module goes into it, because copy_file does not create folders.
    fs::create_directories(dir / "Dll");
    // Every name gets a copy of the same German module. Which language was chosen therefore shows
    // in the number, the help file and the module path, not in the texts.
    for (const QString& m : modules)
        fs::copy_file(trovana::testing::GuiBuildDir() / "Dll" / "German.dll",
                      dir / m.toStdString());
    return dir;
}

}  // namespace

// Most tests drive LanguageLoader alone on a temporary program folder, where the installed modules
// can be chosen freely. Two start the whole application to see what the loader's result does to
// the console, the stored settings and the main window.
class LanguageTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Each row gives the installed modules and the stored number, then the expected outcome;
    // messages holds the boxes in the order they appear. Qt runs fallbacks() once per row, and the
    // column names and types must match its QFETCH lines.
    void fallbacks_data() {
        QTest::addColumn<QStringList>("modules");
        QTest::addColumn<QVariant>("stored");  // invalid: no language stored yet
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("help");
        QTest::addColumn<QString>("note");

        const QVariant none;
        // With nothing stored, English (1) is the default. It is missing, so fallback 0 finds
        // German, and the note replaces the message box.
        QTest::newRow("first start: only German installed, no box")
            << QStringList{"Dll/German.dll"} << none << QStringList{} << true << 0
            << "Help/TrovanaHelpDe.html"
            << "English.dll ist nicht installiert: German.dll wird "
               "verwendet";
        QTest::newRow("first start: the default language installed")
            << QStringList{"Dll/German.dll", "Dll/English.dll"} << none << QStringList{} << true
            << 1 << "Help/TrovanaHelpEn.html"
            << "";
        // English and German are both missing here, yet the note names only the default language
        // and the module taken in its place.
        QTest::newRow("first start: only French installed")
            << QStringList{"Dll/French.dll"} << none << QStringList{} << true << 2
            << "Help/TrovanaHelpFr.html"
            << "English.dll ist nicht installiert: French.dll wird "
               "verwendet";
        // The missing modules are passed over quietly even now; only the final message appears.
        // The language stays at 2, the last fallback tried.
        QTest::newRow("first start: no module at all")
            << QStringList{} << none << QStringList{kNoModule} << false << 2
            << "Help/TrovanaHelpFr.html"
            << "";
        // A stored language is somebody's choice, so its missing module is reported in a box and
        // the note stays empty.
        QTest::newRow("English stored, its module gone: the box stays")
            << QStringList{"Dll/German.dll"} << QVariant(1) << QStringList{kEnglishMissing} << true
            << 0 << "Help/TrovanaHelpDe.html"
            << "";
        QTest::newRow("German stored") << QStringList{"Dll/German.dll"} << QVariant(0)
                                       << QStringList{} << true << 0 << "Help/TrovanaHelpDe.html"
                                       << "";
        QTest::newRow("French present")
            << QStringList{"Dll/German.dll", "Dll/French.dll"} << QVariant(2) << QStringList{}
            << true << 2 << "Help/TrovanaHelpFr.html"
            << "";
        // Number 5 looks for English.dll beside the program and reports it missing. Fallback 0
        // reports German, then fallback 1 finds English.dll in Dll, so the language ends as 1.
        QTest::newRow("unknown number: module beside the program, not in Dll")
            << QStringList{"Dll/English.dll"} << QVariant(5)
            << QStringList{kEnglishMissing, kGermanMissing} << true << 1
            << "Help/TrovanaHelpEn.html"
            << "";
        // The unknown number itself succeeds here, so it stays the current language and selects a
        // help file of its own.
        QTest::newRow("unknown number found beside the program")
            << QStringList{"English.dll"} << QVariant(5) << QStringList{} << true << 5
            << "Help/VokHelpEn.html"
            << "";
        QTest::newRow("French stored, only English there")
            << QStringList{"Dll/English.dll"} << QVariant(2)
            << QStringList{kFrenchMissing, kGermanMissing} << true << 1 << "Help/TrovanaHelpEn.html"
            << "";
        // German is reported twice: once as the stored language and once as fallback 0. English,
        // French and the final message follow.
        QTest::newRow("no module at all") << QStringList{} << QVariant(0)
                                          << QStringList{kGermanMissing, kGermanMissing,
                                                         kEnglishMissing, kFrenchMissing, kNoModule}
                                          << false << 2 << "Help/TrovanaHelpFr.html"
                                          << "";
    }

    void fallbacks() {
        QFETCH(QStringList, modules);
        QFETCH(QVariant, stored);
        QFETCH(QStringList, messages);
        QFETCH(bool, loaded);
        QFETCH(int, language);
        QFETCH(QString, help);
        QFETCH(QString, note);
        QTemporaryDir tmp;
        const fs::path dir = ProgramDir(tmp, modules);
        ScriptedUi ui;
        int reloads = 0;
        LanguageLoader loader(dir, ui, [&reloads] { ++reloads; });
        // An invalid QVariant becomes nullopt, which the loader treats as a first start; a stored
        // 0 must stay distinct from it, as it means German.
        QCOMPARE(loader.LoadAtStart(stored.isValid() ? std::optional<int>(stored.toInt())
                                                     : std::nullopt),
                 loaded);
        QCOMPARE(ui.AskedTexts(), messages);
        QCOMPARE(loader.StartNote(), note);
        for (const auto& a : ui.asked) {
            QCOMPARE(a.icon, MsgIcon::Stop);
            QVERIFY(a.caption.isNull());
        }
        QCOMPARE(int(loader.CurrentLanguage()), language);
        QCOMPARE(loader.HelpFile(), dir / help.toStdString());
        QVERIFY(reloads >= 1);  // menus and idle text follow every switch
        if (loaded) {
            // Texts() is shared by the whole process and may still hold the module of an earlier
            // row. The path must begin with this row's folder to prove that the module was loaded
            // now.
            QVERIFY(Texts().CurrentPath().string().rfind(dir.string(), 0) == 0);
            // German text is expected for every language, since all the modules are copies of the
            // German one.
            QCOMPARE(QString::fromLatin1(Texts().Text("GetTextGeneral", 2)),
                     QStringLiteral("Maximum Vok Nummer ist %d!!"));
        }
    }

    void switchingKeepsTheLastModuleWhenTheNewOneIsMissing() {
        QTemporaryDir tmp;
        const fs::path dir = ProgramDir(tmp, {"Dll/German.dll"});
        ScriptedUi ui;
        // The loader is also usable without a reload callback.
        LanguageLoader loader(dir, ui, nullptr);
        QVERIFY(loader.LoadLanguage(0));
        QVERIFY(!loader.LoadLanguage(2));
        QCOMPARE(ui.AskedTexts(), QStringList{kFrenchMissing});
        // The number follows the request even though loading failed, so CurrentLanguage alone does
        // not tell which module supplies the texts.
        QCOMPARE(loader.CurrentLanguage(), 2u);
        // Texts keep coming from the module loaded before.
        QVERIFY(Texts().HasModule());
        QCOMPARE(QString::fromLatin1(Texts().Text("GetTextErrorPassword", 0)),
                 QStringLiteral("Falsches Passwort !"));
    }

    // A fresh installation delivers German only: no alarm, a console line says which module
    // was taken, and the next start finds German stored.
    void firstStartOfTheProgram() {
        // A language left in the store by another test would turn this into an ordinary start,
        // without the console line.
        trovana::testing::ClearSettings();
        ScriptedUi ui;
        AppOptions options;
        // The test counts on the build folder holding German.dll but no English.dll.
        options.programDir = trovana::testing::GuiBuildDir();
        options.ui = &ui;
        options.maximised = false;
        CTrovana3App app(options);
        QVERIFY(app.InitInstance());
        QCOMPARE(ui.AskedTexts(), QStringList{});
        QCOMPARE(app.MainFrame()->Console()->toPlainText(),
                 QStringLiteral("English.dll ist nicht installiert: German.dll wird verwendet\n"));
        QCOMPARE(app.MainFrame()->Language().CurrentLanguage(), 0u);
        QVERIFY(app.MainFrame()->close());
        // Opened only after the window has closed, under the same names ClearSettings uses, to
        // read what the program stored: the language really loaded, not the default it tried
        // first.
        QSettings s(QSettings::IniFormat, QSettings::UserScope, "Quarnel software", "Trovana3");
        QCOMPARE(s.value("Settings/Language").toInt(), 0);
    }

    // Qt's own dialogs follow the program's language; English is Qt's own.
    void qtDialogsSpeakTheLanguage() {
        QTemporaryDir tmp;
        const fs::path dir = ProgramDir(tmp, {"Dll/German.dll", "Dll/English.dll"});
        ScriptedUi ui;
        LanguageLoader loader(dir, ui, nullptr);
        QVERIFY(loader.LoadLanguage(0));
        QVERIFY2(loader.QtTranslationLoaded(),
                 "qtbase_de.qm is missing: install qt6-translations-l10n (scripts/packages.sh)");
        // Two contexts are checked because Qt keeps the texts of its file dialog apart from those
        // of the standard buttons.
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"),
                 QStringLiteral("Suchen in:"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"),
                 QStringLiteral("Abbrechen"));
        QVERIFY(loader.LoadLanguage(1));
        // Switching to English has to drop the German translation; translate() then returns the
        // source text itself.
        QVERIFY(!loader.QtTranslationLoaded());
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"),
                 QStringLiteral("Look in:"));
    }

    void programEndsWithoutAnyModule() {
        trovana::testing::ClearSettings();
        QTemporaryDir tmp;
        ScriptedUi ui;
        AppOptions options;
        // An empty list still creates the folder with an empty Dll in it, so every attempt to load
        // a module fails.
        options.programDir = ProgramDir(tmp, {});
        options.ui = &ui;
        options.maximised = false;
        CTrovana3App app(options);
        QVERIFY(!app.InitInstance());
        QCOMPARE(ui.AskedTexts().last(), kNoModule);
        // The start is given up before a main window exists, so callers must check InitInstance
        // before using MainFrame.
        QVERIFY(app.MainFrame() == nullptr);
    }
};

QTEST_MAIN(LanguageTest)
#include "language_test.moc"
