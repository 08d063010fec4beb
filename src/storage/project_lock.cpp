#include "storage/project_lock.h"

#include "platform/lock_file.h"
#include "text/format.h"

namespace trovana {

namespace {

class StoredLock final : public HeldProjectLock {
  public:
    platform::LockFile file;
    std::filesystem::path mainFile;
};

std::unique_ptr<StoredLock> Take(const std::filesystem::path& mainFile, bool takeOver,
                                 platform::LockFile::Outcome& outcome,
                                 platform::LockHolder& holder) {
    auto lock = std::make_unique<StoredLock>();
    lock->mainFile = mainFile;
    outcome = lock->file.Take(ProjectLockPath(mainFile), takeOver, &holder);
    return lock;
}

std::string InUseLine(std::string_view operation, const std::filesystem::path& mainFile,
                      const platform::LockHolder& holder) {
    return FormatText(
        "%s: Project in use by %s <%s>",
        {std::string(operation), platform::HolderText(holder), ProjectLockPath(mainFile).string()});
}

}  // namespace

std::filesystem::path ProjectLockPath(const std::filesystem::path& mainFile) {
    std::filesystem::path p = mainFile;
    p += ".lock";
    return p;
}

ProjectLockResult LockProjectForOpen(CTrovana3Doc& doc, const std::filesystem::path& mainFile,
                                     std::string& line) {
    ProjectLockState& state = doc.projectLock;
    state.held.reset();
    state.readOnlyHolder.clear();
    if (!state.used) return ProjectLockResult::Taken;
    platform::LockFile::Outcome outcome{};
    platform::LockHolder holder;
    auto lock = Take(mainFile, state.takeOver, outcome, holder);
    switch (outcome) {
        case platform::LockFile::Outcome::Taken:
            state.held = std::move(lock);
            return ProjectLockResult::Taken;
        case platform::LockFile::Outcome::Failed:
            // A folder this user may not write: the project opens, and its saves tell.
            doc.AddConsoleLine(FormatText("OpenProject(): Lock file not written <%s>",
                                          {ProjectLockPath(mainFile).string()}));
            return ProjectLockResult::Taken;
        case platform::LockFile::Outcome::Held:
            break;
    }
    line = InUseLine("OpenProject()", mainFile, holder);
    UserInterface* ui = doc.GetUserInterface();
    const std::string question = "Das Projekt " + mainFile.string() +
                                 " wird schon bearbeitet: von " + platform::HolderText(holder) +
                                 ".\n\nSchreibgesch\xFCtzt \xF6"
                                 "ffnen ? (Mit Nein wird es nicht ge\xF6"
                                 "ffnet.)";
    if (ui != nullptr && ui->MessageBox(question, kProgramName, MsgIcon::Question,
                                        MsgButtons::YesNo) == MsgAnswer::Yes) {
        state.readOnlyHolder = platform::HolderText(holder);
        line += " - opened read-only";
        return ProjectLockResult::ReadOnly;
    }
    return ProjectLockResult::Refused;
}

std::unique_ptr<HeldProjectLock> LockNewMainFile(CTrovana3Doc& doc,
                                                 const std::filesystem::path& mainFile,
                                                 std::string& line) {
    const ProjectLockState& state = doc.projectLock;
    if (!state.used) return nullptr;
    if (const auto* held = dynamic_cast<const StoredLock*>(state.held.get());
        held != nullptr && held->mainFile.lexically_normal() == mainFile.lexically_normal()) {
        return nullptr;
    }
    platform::LockFile::Outcome outcome{};
    platform::LockHolder holder;
    auto lock = Take(mainFile, state.takeOver, outcome, holder);
    if (outcome == platform::LockFile::Outcome::Held) {
        line = InUseLine("SaveProject()", mainFile, holder);
        return nullptr;
    }
    if (outcome == platform::LockFile::Outcome::Failed) return nullptr;
    return lock;
}

std::string ReadOnlyLine(const CTrovana3Doc& doc) {
    return FormatText("SaveProject(): Project opened read-only, in use by %s: nothing written",
                      {doc.projectLock.readOnlyHolder});
}

}  // namespace trovana
