/*
 * Switches the program between languages by changing its text module, translators and help file
 * together. LoadAtStart picks the first language whose text module loads, and LoadLanguage
 * switches later; both end in Load, which takes the file set from FilesForLanguage, swaps the
 * translators through InstallTranslation and then has the interface rebuilt. The translators are
 * owned here while the application object only refers to them, so they must be removed there
 * before they are deleted.
 */
#include "app/language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "app/app_settings.h"
#include "app/frame_ui.h"
#include "text/text_source.h"

namespace trovana {

LanguageFiles FilesForLanguage(const std::filesystem::path& dir, unsigned language) {
    const QString tail = QStringLiteral(" not found !\nPlease reinstall the software");
    switch (language) {
        case 0:
            return {TextModulePath(dir, 0),
                    {},
                    dir / "Help" / "TrovanaHelpDe.html",
                    QStringLiteral("German.dll") + tail,
                    QStringLiteral("qtbase_de")};
        case 1:
            return {TextModulePath(dir, 1), dir / "Dll" / "EnglishRes.qm",
                    dir / "Help" / "TrovanaHelpEn.html", QStringLiteral("English.dll") + tail,
                    QString()};
        case 2:
            return {TextModulePath(dir, 2), dir / "Dll" / "FrenchRes.qm",
                    dir / "Help" / "TrovanaHelpFr.html", QStringLiteral("French.dll") + tail,
                    QStringLiteral("qtbase_fr")};
        default:
            return {TextModulePath(dir, language), dir / "EnglishRes.qm",
                    dir / "Help" / "VokHelpEn.html", QStringLiteral("English.dll") + tail,
                    QString()};
    }
}

LanguageLoader::LanguageLoader(std::filesystem::path programDir, FrameUi& ui,
                               std::function<void()> reload)
    : programDir_(std::move(programDir)), ui_(ui), reload_(std::move(reload)) {}

LanguageLoader::~LanguageLoader() {
    // Without an application object there is nothing to remove the translators from; they are then
    // just deleted as members.
    if (!QCoreApplication::instance()) return;
    if (translator_) QCoreApplication::removeTranslator(translator_.get());
    if (qtTranslator_) QCoreApplication::removeTranslator(qtTranslator_.get());
}

void LanguageLoader::InstallTranslation(std::unique_ptr<QTranslator>& slot, const QString& file,
                                        const QString& folder) {
    // The old translator goes first, even when the new file name is empty or the file does not
    // load; the slot is then null and the built-in texts show.
    if (slot) {
        QCoreApplication::removeTranslator(slot.get());
        slot.reset();
    }
    if (file.isEmpty()) return;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(file, folder)) return;
    QCoreApplication::installTranslator(translator.get());
    slot = std::move(translator);
}

bool LanguageLoader::LoadLanguage(unsigned language) {
    return Load(language, true);
}

bool LanguageLoader::Load(unsigned language, bool announceMissing) {
    // The language number, help file and translators change even when the text module fails to
    // load, so current_ names the language last tried, not the one last loaded.
    current_ = language;
    const LanguageFiles files = FilesForLanguage(programDir_, language);
    helpFile_ = files.helpFile;
    const bool loaded = Texts().Load(files.textModule);
    if (!loaded && announceMissing)
        ui_.Ask(files.missingMessage, QString(), MsgIcon::Stop, MsgButtons::Ok);

    // The program's own texts: German is built in; another language's translation replaces it
    // when present.
    InstallTranslation(
        translator_,
        files.translation.empty() ? QString() : QString::fromStdString(files.translation.string()),
        QString());
    // Qt's own dialogs speak the program's language too (Debian ships their translations).
    InstallTranslation(qtTranslator_, files.qtTranslation,
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    // Must follow the translator changes, so that rebuilt texts are looked up in the new language.
    // It runs for each attempt, failed ones included.
    if (reload_) reload_();
    return loaded;
}

bool LanguageLoader::LoadAtStart(std::optional<int> stored) {
    startNote_.clear();
    if (stored) {
        // A stored negative number becomes a large unsigned one and takes the default row of
        // FilesForLanguage.
        if (LoadLanguage(static_cast<unsigned>(*stored))) return true;
        for (unsigned n = 0; n <= 2; ++n) {
            if (LoadLanguage(n)) return true;
        }
    } else {
        // Only the modules of the languages delivered are installed; the first of them is taken.
        const auto preferred = static_cast<unsigned>(kDefaultLanguage);
        if (Load(preferred, false)) return true;
        for (unsigned n = 0; n <= 2; ++n) {
            // The default language was already tried above, so with a default of 1 the order is 1,
            // 0, 2.
            if (n == preferred || !Load(n, false)) continue;
            startNote_ =
                QStringLiteral("%1 ist nicht installiert: %2 wird verwendet")
                    .arg(QString::fromStdString(FilesForLanguage(programDir_, preferred)
                                                    .textModule.filename()
                                                    .string()),
                         QString::fromStdString(
                             FilesForLanguage(programDir_, n).textModule.filename().string()));
            return true;
        }
    }
    ui_.Ask(QStringLiteral("No Language DLL has been found,\nPlease resintall the software"),
            QString(), MsgIcon::Stop, MsgButtons::Ok);
    // Language 2 was the last one tried by now, so CurrentLanguage returns 2 although its text
    // module did not load.
    return false;
}

}  // namespace trovana
