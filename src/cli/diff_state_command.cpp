// diff MAIN --version V | --project OTHER_MAIN: the open project against an earlier version of
// itself or against another project folder, value by value, without changing either.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/comparison_lines.h"
#include "cli/device_option.h"
#include "cli/project_session.h"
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
