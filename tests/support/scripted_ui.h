#pragma once
// Answers the dialogs of a core operation from a script and records what was asked.

#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/user_interface.h"

namespace trovana::testing {

class ScriptedUi final : public UserInterface {
  public:
    // Texts of the message boxes shown, in order.
    std::vector<std::string> boxes;
    // Answers to give, in order; No when none is left.
    std::deque<MsgAnswer> answers;
    // Files to choose in save dialogs, in order; cancelled when none is left.
    std::deque<std::optional<std::filesystem::path>> saveFiles;
    std::vector<FileChoice> saveChoices;
    // The project settings dialog; cancelled when not set.
    std::function<bool(CTrovana3Doc&, bool)> settings;

    MsgAnswer MessageBox(const std::string& text, const std::string& caption, MsgIcon icon,
                         MsgButtons buttons) override;
    std::optional<std::filesystem::path> ChooseOpenFile(const FileChoice&) override {
        return std::nullopt;
    }
    std::optional<std::filesystem::path> ChooseSaveFile(const FileChoice& choice) override;
    bool RunProjectSettings(CTrovana3Doc& doc, bool newProject) override {
        return settings ? settings(doc, newProject) : false;
    }
    void CloseTableEditors() override {}
};

}  // namespace trovana::testing
