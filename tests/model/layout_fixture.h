#pragma once
// A small project in memory for the layout tests: devices 1..maxDevice with consistent
// parameter tables, N layout blocks of type 1, a collecting console and scripted answers.

#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <span>
#include <string>
#include <vector>

#include "model/console.h"
#include "model/document.h"
#include "model/param_tab.h"
#include "scripted_ui.h"

namespace trovana::testing {

struct DeviceRow {
    uint16_t posPkt = 0;
    uint32_t begin = 0;
    uint32_t end = 0;
    uint8_t flags = 0;
    uint8_t p1 = 0, p2 = 0, n1 = 0, n2 = 0;
};

class LayoutProject {
  public:
    // blocks: 4..7 layout blocks of type 1 (tables 21 .. 20 + blocks); N is derived.
    explicit LayoutProject(int maxDevice = 3, int blocks = 4);

    // The 16 device bytes of segment s of device d, positionally (block 21 + (s - 1) / 15), and
    // device d's parameter table: valid while m lives.
    std::span<uint8_t> Row(ModelAccess& m, int d, int s);
    CPARAM_TAB_VOK Param(ModelAccess& m, int d);
    // Takes the model lock itself.
    void SetRow(int d, int s, const DeviceRow& row);
    // Non-empty console lines since the last Clear.
    std::vector<std::string> Lines() const;

    CollectingConsole console;
    ScriptedUi ui;
    CTrovana3Doc doc;
};

// Copies of the model taken under the lock.
inline CAnlageTabelleEdit LayoutEditNow(CTrovana3Doc& doc) {
    auto m = doc.LockModel();
    return m.layoutEdit();
}
inline uint16_t ParamChecksumNow(CTrovana3Doc& doc, unsigned device) {
    auto m = doc.LockModel();
    return m.Table(0, device, 0)->pcCrc;
}

// Answers like the scripted interface it wraps and records, for each message box, whether
// another thread could take the model lock while the box was open; that thread then does
// `meanwhile` under the lock.
class LockProbingUi final : public UserInterface {
  public:
    LockProbingUi(CTrovana3Doc& doc, ScriptedUi& answers) : doc_(doc), answers_(answers) {}
    ~LockProbingUi() override;

    std::vector<bool> lockFree;
    std::function<void(ModelAccess&)> meanwhile;

    MsgAnswer MessageBox(const std::string& text, const std::string& caption, MsgIcon icon,
                         MsgButtons buttons) override;
    std::optional<std::filesystem::path> ChooseOpenFile(const FileChoice& choice) override {
        return answers_.ChooseOpenFile(choice);
    }
    std::optional<std::filesystem::path> ChooseSaveFile(const FileChoice& choice) override {
        return answers_.ChooseSaveFile(choice);
    }
    bool RunProjectSettings(CTrovana3Doc& doc, bool newProject) override {
        return answers_.RunProjectSettings(doc, newProject);
    }
    void CloseTableEditors() override {}

  private:
    CTrovana3Doc& doc_;
    ScriptedUi& answers_;
    // A probe that found the lock held finishes only once the caller lets go of it.
    std::vector<std::future<void>> probes_;
};

}  // namespace trovana::testing
