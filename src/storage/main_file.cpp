// The main project file: the project's name and the selected device, beside the project folder.
#include <string>
#include <vector>

#include "platform/files.h"
#include "storage/file_text.h"
#include "storage/line_syntax.h"
#include "storage/project_files_internal.h"
#include "storage/project_paths.h"
#include "text/format.h"

namespace trovana {

namespace {

constexpr std::string_view kSynupPrefix = "SYNUP VOK[";

// The synchronisation dialog's persisted choice, which a rewrite of the main file keeps.
std::vector<std::string> SynupLines(const std::filesystem::path& file) {
    // Stays empty when the file cannot be read, so a main file written for the first time simply
    // has no such lines.
    std::vector<std::string> lines;
    const auto content = ReadProjectFile(file);
    if (!content) return lines;
    ForEachLine(*content, [&](std::string_view line) {
        // Only a match at the very start of the line counts, and the line is kept whole. substr
        // shortens itself for lines shorter than the prefix.
        if (line.substr(0, kSynupPrefix.size()) == kSynupPrefix) lines.emplace_back(line);
    });
    return lines;
}

// The file's own lines and where they go, taken from the location.
struct MainFileHead {
    std::filesystem::path target;
    FileText text;
};

std::optional<MainFileHead> HeadOf(ModelAccess& m, bool evenWithoutDevice) {
    const CLastCfg& loc = m.location();
    if (loc.projectName.empty() || !loc.HasLocation()) return std::nullopt;
    if (loc.selectedDevice == 0 && !evenWithoutDevice) return std::nullopt;
    MainFileHead head;
    head.target = FindProjectFile(loc.ParentDir(), loc.mainFile);
    PutCommonHeader(head.text);
    head.text.LineNo(1).Field(loc.firstValue).BlankEnd();
    head.text.LineNo(2).Field(loc.projectName).BlankEnd();
    head.text.LineNo(3).Field(loc.selectedDevice).BlankEnd();
    return head;
}

MainFileWrite WriteHead(std::optional<MainFileHead> head,
                        const std::filesystem::path* synupSource) {
    if (!head) return MainFileWrite::Refused;
    // These lines have to be read before the write below, because without a separate source they
    // come from the very file that is about to be replaced.
    for (const auto& line : SynupLines(synupSource ? *synupSource : head->target))
        head->text.Put(line).End();
    return WriteProjectFile(head->target, head->text.Bytes()) ? MainFileWrite::Written
                                                              : MainFileWrite::Failed;
}

}  // namespace

bool LoadLastCfg(ModelAccess& m, const std::filesystem::path& mainFile, std::string* failure) {
    CTrovana3Doc& doc = m.Doc();
    const auto fail = [&](const std::string& line) {
        doc.AddConsoleLine(line);
        if (failure) *failure = line;
        return false;
    };
    std::error_code ec;
    const auto path = platform::ResolvePathCaseInsensitive(std::filesystem::absolute(mainFile, ec));
    const platform::FileRead read = ReadBoundedProjectFile(path, ProjectFileKind::Main);
    if (read.status == platform::FileReadStatus::Missing)
        return fail(FormatText("LoadLastCfg(): File not found <%s>", {path.string()}));
    if (read.status != platform::FileReadStatus::Read) {
        return fail(
            FormatText("LoadLastCfg(): File not read <%s>: the file %s",
                       {path.string(),
                        platform::FileReadProblem(read, ProjectFileLimit(ProjectFileKind::Main))}));
    }
    const std::string& content = read.bytes;

    uint8_t firstValue = 0;
    int32_t selected = 0;
    std::optional<std::string> name;
    ForEachLine(content, [&](std::string_view line) {
        const auto number = LineNumberOf(line);
        if (!number) return;
        const LineFields fields(line, 1);
        switch (*number) {
            case 1:
                firstValue = static_cast<uint8_t>(fields.Number(0));
                break;
            case 2:
                name = fields.Text(0);
                break;
            case 3:
                selected = fields.Number(0);
                break;
            default:
                break;
        }
    });
    if (!name) return fail(FormatText("LoadLastCfg(): No project name <%s>", {path.string()}));
    if (!IsSafeProjectName(*name)) {
        return fail(
            FormatText("LoadLastCfg(): Project name refused <%s>: it would lead outside <%s>",
                       {*name, path.parent_path().string()}));
    }
    CLastCfg& loc = m.location();
    loc.mainFile = path.filename().string();
    loc.firstValue = firstValue;
    loc.projectName = *name;
    loc.projectDir = FindProjectDir(path.parent_path(), *name);
    // A device number the store cannot hold selects no device.
    loc.selectedDevice =
        selected >= 0 && selected <= kMaxDevices ? static_cast<uint8_t>(selected) : 0;
    return true;
}

bool LoadLastCfg(ModelAccess& m, const std::filesystem::path& mainFile) {
    return LoadLastCfg(m, mainFile, nullptr);
}

bool LoadLastCfg(CTrovana3Doc& doc, const std::filesystem::path& mainFile) {
    auto m = doc.LockModel();
    return LoadLastCfg(m, mainFile, nullptr);
}

MainFileWrite WriteMainFile(CTrovana3Doc& doc, bool evenWithoutDevice,
                            const std::filesystem::path* synupSource) {
    std::optional<MainFileHead> head;
    {
        // The lock covers only the copying; reading the old lines and writing the file happen
        // after its release.
        auto m = doc.LockModel();
        head = HeadOf(m, evenWithoutDevice);
    }
    return WriteHead(std::move(head), synupSource);
}

bool SaveLastCfg(CTrovana3Doc& doc, bool evenWithoutDevice) {
    return WriteMainFile(doc, evenWithoutDevice, nullptr) == MainFileWrite::Written;
}

}  // namespace trovana
