#pragma once
// Shared by the storage tests: a fixed clock, a small project in memory, a scripted user
// interface and file-time helpers.

#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "model/document.h"

namespace trovana::testing {

// 18/12/2026 09:05:07 for every "#Saved:" line.
void UseFixedClock();

// A project "Plant" of devices 6 and 7 in "<parent>/Plant.vok" (created), main file
// "VokCfg.inf", device 7 selected: a 20-byte table 5, layout blocks, an AutoSync/Up vehicle-type
// table 30, parameter tables with IKB couplings, a device record, descriptions of device 7 and
// two IKB addresses. Checksums are computed; nothing is written.
void FillSmallProject(CTrovana3Doc& doc, const std::filesystem::path& parent);

// Answers the dialogs from a script.
class ScriptedUi final : public UserInterface {
  public:
    std::function<bool(CTrovana3Doc&, bool)> settings;
    std::deque<std::optional<std::filesystem::path>> saveFiles;
    std::vector<FileChoice> saveChoices;

    MsgAnswer MessageBox(const std::string&, const std::string&, MsgIcon, MsgButtons) override {
        return MsgAnswer::No;
    }
    std::optional<std::filesystem::path> ChooseOpenFile(const FileChoice&) override {
        return std::nullopt;
    }
    std::optional<std::filesystem::path> ChooseSaveFile(const FileChoice& choice) override;
    bool RunProjectSettings(CTrovana3Doc& doc, bool newProject) override {
        return settings ? settings(doc, newProject) : false;
    }
    void CloseTableEditors() override {}
};

// Sets the modification time of every file below dir to a time long past.
void AgeFiles(const std::filesystem::path& dir);
// The names (relative to dir) of the files below dir written since AgeFiles.
std::set<std::string> WrittenFiles(const std::filesystem::path& dir);
// The names (relative to dir) of all files below dir.
std::set<std::string> AllFiles(const std::filesystem::path& dir);

bool HasLineContaining(const std::vector<std::string>& lines, std::string_view part);

}  // namespace trovana::testing
