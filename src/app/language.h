#pragma once
// The language of the program: its text module (Dll/German.dll ...), its translation of the
// program's own texts (German is built in) and its help file.

#include <QString>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "model/doc_sinks.h"

class QTranslator;

namespace trovana {

class FrameUi;

struct LanguageFiles {
    std::filesystem::path textModule;
    std::filesystem::path translation;  // empty for German
    std::filesystem::path helpFile;
    QString missingMessage;
    // Qt's own texts (file dialogs, printer dialog, context menus); empty for English, which Qt
    // speaks itself.
    QString qtTranslation;
};

// The files of a language number; any number but 0, 1 and 2 takes the files of its own row.
LanguageFiles FilesForLanguage(const std::filesystem::path& programDir, unsigned language);

class LanguageLoader final : public LanguageSwitch {
  public:
    // reload: rebuilds the menus and the idle text after a switch.
    LanguageLoader(std::filesystem::path programDir, FrameUi& ui, std::function<void()> reload);
    ~LanguageLoader() override;

    // True when the language's text module was loaded. A module that fails to load leaves the
    // previously loaded one answering (modules are never unloaded).
    bool LoadLanguage(unsigned language) override;
    unsigned CurrentLanguage() const override { return current_; }

    // The choice at start: the stored language, then 0, 1 and 2, each missing module with its
    // message. With no language stored yet (nullopt) the modules are tried quietly, the default
    // language first: a module that was never installed is no fault of the installation. False
    // when no module could be loaded at all; the final message has been shown then.
    [[nodiscard]] bool LoadAtStart(std::optional<int> stored);
    // After a quiet start on another language than the default: which module was taken.
    const QString& StartNote() const { return startNote_; }
    // Qt's own texts are in the current language.
    bool QtTranslationLoaded() const { return qtTranslator_ != nullptr; }

    const std::filesystem::path& HelpFile() const { return helpFile_; }
    const std::filesystem::path& ProgramDir() const { return programDir_; }

  private:
    bool Load(unsigned language, bool announceMissing);
    void InstallTranslation(std::unique_ptr<QTranslator>& slot, const QString& file,
                            const QString& folder);

    std::filesystem::path programDir_;
    FrameUi& ui_;
    std::function<void()> reload_;
    unsigned current_ = 0;
    std::filesystem::path helpFile_;
    std::unique_ptr<QTranslator> translator_;
    std::unique_ptr<QTranslator> qtTranslator_;
    QString startNote_;
};

}  // namespace trovana
