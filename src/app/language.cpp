#include "app/language.h"

#include <QCoreApplication>
#include <QTranslator>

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
                    QStringLiteral("German.dll") + tail};
        case 1:
            return {TextModulePath(dir, 1), dir / "Dll" / "EnglishRes.qm",
                    dir / "Help" / "TrovanaHelpEn.html", QStringLiteral("English.dll") + tail};
        case 2:
            return {TextModulePath(dir, 2), dir / "Dll" / "FrenchRes.qm",
                    dir / "Help" / "TrovanaHelpFr.html", QStringLiteral("French.dll") + tail};
        default:
            return {TextModulePath(dir, language), dir / "EnglishRes.qm",
                    dir / "Help" / "VokHelpEn.html", QStringLiteral("English.dll") + tail};
    }
}

LanguageLoader::LanguageLoader(std::filesystem::path programDir, FrameUi& ui,
                               std::function<void()> reload)
    : programDir_(std::move(programDir)), ui_(ui), reload_(std::move(reload)) {}

LanguageLoader::~LanguageLoader() {
    if (translator_ && QCoreApplication::instance())
        QCoreApplication::removeTranslator(translator_.get());
}

bool LanguageLoader::LoadLanguage(unsigned language) {
    current_ = language;
    const LanguageFiles files = FilesForLanguage(programDir_, language);
    helpFile_ = files.helpFile;
    const bool loaded = Texts().Load(files.textModule);
    if (!loaded) ui_.Ask(files.missingMessage, QString(), MsgIcon::Stop, MsgButtons::Ok);

    // The program's own texts: German is built in; another language's translation replaces it
    // when present.
    if (translator_) {
        QCoreApplication::removeTranslator(translator_.get());
        translator_.reset();
    }
    if (!files.translation.empty()) {
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(QString::fromStdString(files.translation.string()))) {
            QCoreApplication::installTranslator(translator.get());
            translator_ = std::move(translator);
        }
    }
    if (reload_) reload_();
    return loaded;
}

bool LanguageLoader::LoadAtStart(int stored) {
    if (LoadLanguage(static_cast<unsigned>(stored))) return true;
    for (unsigned n = 0; n <= 2; ++n) {
        if (LoadLanguage(n)) return true;
    }
    ui_.Ask(QStringLiteral("No Language DLL has been found,\nPlease resintall the software"),
            QString(), MsgIcon::Stop, MsgButtons::Ok);
    return false;
}

}  // namespace trovana
