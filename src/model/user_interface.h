#pragma once
// What a core operation needs from a person. The GUI answers with dialogs, the CLI with
// documented defaults, tests with scripted answers. All texts are Windows-1252.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace trovana {

class CTrovana3Doc;

enum class MsgIcon { None, Stop, Exclamation, Question, Information };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgAnswer { Ok, Cancel, Yes, No };

// The answer given where no person is asked: OK where that is the only button, No to a Yes/No
// question, Cancel otherwise.
inline MsgAnswer CautiousAnswer(MsgButtons buttons) {
    switch (buttons) {
        case MsgButtons::Ok:
            return MsgAnswer::Ok;
        case MsgButtons::YesNo:
            return MsgAnswer::No;
        default:
            return MsgAnswer::Cancel;
    }
}

struct FileChoice {
    std::string title;
    std::filesystem::path initialDir;
    std::string initialName;
    // Pairs of (description, pattern), e.g. {"VOK conf. file", "*.inf"}.
    std::vector<std::pair<std::string, std::string>> filters;
    std::string defaultSuffix;
};

class UserInterface {
  public:
    virtual ~UserInterface() = default;
    // caption empty: the program name.
    virtual MsgAnswer MessageBox(const std::string& text, const std::string& caption, MsgIcon icon,
                                 MsgButtons buttons) = 0;
    virtual std::optional<std::filesystem::path> ChooseOpenFile(const FileChoice& choice) = 0;
    virtual std::optional<std::filesystem::path> ChooseSaveFile(const FileChoice& choice) = 0;
    // Runs the project settings dialog; true after OK. newProject: the dialog defines a new one.
    virtual bool RunProjectSettings(CTrovana3Doc& doc, bool newProject) = 0;
    // Closes the table editor windows that are open (a project is being closed).
    virtual void CloseTableEditors() = 0;
};

// No person to ask: every message box gets the cautious answer, file choices and the settings
// dialog are cancelled.
class UnattendedUserInterface : public UserInterface {
  public:
    MsgAnswer MessageBox(const std::string&, const std::string&, MsgIcon,
                         MsgButtons buttons) override {
        return CautiousAnswer(buttons);
    }
    std::optional<std::filesystem::path> ChooseOpenFile(const FileChoice&) override {
        return std::nullopt;
    }
    std::optional<std::filesystem::path> ChooseSaveFile(const FileChoice&) override {
        return std::nullopt;
    }
    bool RunProjectSettings(CTrovana3Doc&, bool) override { return false; }
    void CloseTableEditors() override {}
};

}  // namespace trovana
