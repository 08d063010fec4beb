/*
 * Takes each answer from the front of its queue and records every request, even when the queue is
 * empty and the default, No or a cancelled dialog, is returned.
 */
#include "scripted_ui.h"

namespace trovana::testing {

MsgAnswer ScriptedUi::MessageBox(const std::string& text, const std::string&, MsgIcon, MsgButtons) {
    boxes.push_back(text);
    if (answers.empty()) return MsgAnswer::No;
    const MsgAnswer a = answers.front();
    answers.pop_front();
    return a;
}

std::optional<std::filesystem::path> ScriptedUi::ChooseSaveFile(const FileChoice& choice) {
    saveChoices.push_back(choice);
    if (saveFiles.empty()) return std::nullopt;
    auto answer = saveFiles.front();
    saveFiles.pop_front();
    return answer;
}

}  // namespace trovana::testing
