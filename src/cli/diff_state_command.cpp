// diff MAIN --version V | --project OTHER_MAIN: the open project against an earlier version of
// itself or against another project folder, value by value, without changing either.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/comparison_lines.h"
#include "cli/device_option.h"
#include "cli/project_session.h"
#include "comm/backup_tables.h"
#include "model/state_compare.h"
#include "storage/project_history.h"

namespace trovana::cli {

namespace {

// A folder of its own for an earlier version, removed with its contents at the end.
class ScratchFolder {
  public:
    ScratchFolder() {
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "trovana-version-XXXXXX");
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};

std::filesystem::path ProjectDirOf(CTrovana3Doc& doc) {
    auto m = doc.LockModel();
    return m.location().projectDir;
}

// The devices that a backup's report beside `mainFile` names as not answering: their tables in
// that folder are the project's, not the device's. None without a report.
std::vector<unsigned> NotReadInBackup(const std::string& mainFile) {
    constexpr std::streamsize kLongestReport = 1 << 20;
    std::ifstream in(std::filesystem::path(mainFile).parent_path() / kBackupReportFile,
                     std::ios::binary);
    if (!in) return {};
    std::string text(static_cast<size_t>(kLongestReport), '\0');
    in.read(text.data(), kLongestReport);
    text.resize(static_cast<size_t>(in.gcount()));
    return DevicesWithoutAnswer(text);
}

}  // namespace

int RunStateDiff(Args& args, const std::optional<std::string>& version,
                 const std::optional<std::string>& otherMain) {
    const Command& command = CommandNamed("diff");
    if (version && otherMain) return UsageError(command, "give --version or --project, not both");
    std::vector<uint32_t> devices;
    std::string error;
    if (!TakeDevices(args, devices, error)) return UsageError(command, error);
    const auto mainFile = MainFileArgument(command, args);
    if (!mainFile) return kExitError;

    ProjectSession project(stderr);
    if (!project.Open(*mainFile)) return kExitError;
    if (!DevicesInProject(command, project.Doc(), devices)) return kExitError;

    ScratchFolder scratch;
    std::string otherFile;
    std::string missing;
    if (version) {
        if (scratch.Path().empty()) {
            std::fprintf(stderr, "trovana-cli diff: no folder for the version\n");
            return kExitError;
        }
        const auto extracted =
            ExtractProjectVersion(ProjectDirOf(project.Doc()), *version, scratch.Path(), error);
        if (!extracted) {
            std::fprintf(stderr, "trovana-cli diff: %s\n", error.c_str());
            return kExitError;
        }
        otherFile = extracted->string();
        missing = "not in version " + *version;
    } else {
        otherFile = *otherMain;
        missing = "not in the other project";
    }
    ProjectSession other(stderr);
    if (!other.Open(otherFile)) return kExitError;

    std::vector<StateComparisonBlock> blocks;
    {
        const std::vector<unsigned> wanted(devices.begin(), devices.end());
        auto a = project.Doc().LockModel();
        auto b = other.Doc().LockModel();
        blocks = CompareProjectStates(a, b, wanted, missing);
    }
    bool allEqual = true;
    for (const StateComparisonBlock& block : blocks) {
        if (block.tables.empty()) continue;
        PrintLine({"device", block.device == 0 ? "-" : std::to_string(block.device)});
        for (const TableComparison& c : block.tables) {
            PrintComparison(c);
            if (c.outcome != CompareOutcome::Equal) allEqual = false;
        }
    }
    // A backup's silent devices compare equal, since the backup kept the project's tables for
    // them: they are named, and the states do not count as equal.
    if (otherMain) {
        std::vector<unsigned> notRead = NotReadInBackup(*mainFile);
        for (unsigned d : NotReadInBackup(*otherMain)) {
            if (std::find(notRead.begin(), notRead.end(), d) == notRead.end()) notRead.push_back(d);
        }
        for (unsigned d : notRead) {
            if (!devices.empty() && std::find(devices.begin(), devices.end(), d) == devices.end())
                continue;
            PrintLine({"device", std::to_string(d)});
            PrintLine({"not read", "no answer to the backup: the project's tables kept (" +
                                       std::string(kBackupReportFile) + ")"});
            allEqual = false;
        }
    }
    if (std::fflush(stdout) != 0) return kExitError;
    return allEqual ? kExitOk : kExitFindings;
}

int RunHistory(Args& args) {
    const Command& command = CommandNamed("history");
    const auto mainFile = MainFileArgument(command, args);
    if (!mainFile) return kExitError;
    ProjectSession project(stderr);
    if (!project.Open(*mainFile)) return kExitError;
    std::string error;
    const auto versions = ListProjectVersions(ProjectDirOf(project.Doc()), error);
    if (!versions) {
        std::fprintf(stderr, "trovana-cli history: %s\n", error.c_str());
        return error == "no history" ? kExitOk : kExitError;
    }
    for (const ProjectVersion& v : *versions) {
        std::string changed;
        for (const std::string& c : v.changed)
            changed += (changed.empty() ? "" : " ") + c;
        PrintLine({v.id, v.when, v.user, changed});
    }
    return std::fflush(stdout) == 0 ? kExitOk : kExitError;
}

}  // namespace trovana::cli
