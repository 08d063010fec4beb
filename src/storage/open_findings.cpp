#include "storage/open_findings.h"

#include "storage/fingerprints.h"
#include "storage/project_paths.h"
#include "text/format.h"

namespace trovana {

namespace {

const char* KeptText(KeptUntil kept) {
    switch (kept) {
        case KeptUntil::Always:
            break;
        case KeptUntil::TableChanged:
            return "kept as it is until the table is changed";
        case KeptUntil::RecordChanged:
            return "kept as it is until the device record is changed";
        case KeptUntil::SettingsChanged:
            return "kept as it is until the project settings are changed, and every table file "
                   "until its table is changed";
        case KeptUntil::ParametersChanged:
            return "kept as it is until the project settings are changed";
        case KeptUntil::ListChanged:
            return "kept as it is until the address list is changed";
    }
    return "left untouched by every save";
}

}  // namespace

std::string FindingLine(const FileFinding& f) {
    std::string where = f.line > 0 ? FormatText("line %d: ", {f.line}) : std::string();
    std::string more = f.more > 0 ? FormatText(" (and %d more)", {f.more}) : std::string();
    return FormatText("OpenProject(): Not taken in full <%s>: %s%s%s - %s",
                      {f.file.string(), where, f.problem, more, std::string(KeptText(f.kept))});
}

void FileProblems::Note(int line, std::string problem) {
    // Only the first problem keeps its line and text; later ones are just counted.
    if (count_++ > 0) return;
    line_ = line;
    first_ = std::move(problem);
}

FileFinding FileProblems::Finding(const std::filesystem::path& file, KeptUntil kept) const {
    FileFinding f;
    f.file = file;
    f.line = line_;
    f.problem = first_;
    // The count includes the problem shown, so three notes give "and 2 more".
    f.more = count_ > 0 ? count_ - 1 : 0;
    f.kept = kept;
    return f;
}

void AddFinding(FileFindings* findings, FileFinding finding) {
    if (findings) findings->push_back(std::move(finding));
}

FileFinding UnreadFinding(const std::filesystem::path& file, const platform::FileRead& read,
                          size_t limit) {
    FileFinding f;
    f.file = file;
    f.problem = "the file " + platform::FileReadProblem(read, limit);
    f.kept = KeptUntil::Always;
    return f;
}

void KeepFile(ModelAccess& m, std::string_view name, bool unreadable, uint32_t signature) {
    KeptFile& k = m.keptFiles()[KeptName(name)];
    // A file once unreadable stays so for this project, whatever is read of it later.
    k.unreadable = k.unreadable || unreadable;
    k.signature = signature;
}

void ReleaseKeptFile(ModelAccess& m, std::string_view name) {
    m.keptFiles().erase(KeptName(name));
}

KeptCheck CheckKeptFile(ModelAccess& m, std::string_view name, uint32_t signature) {
    const auto it = m.keptFiles().find(KeptName(name));
    if (it == m.keptFiles().end()) return KeptCheck::Write;
    if (it->second.signature == signature) return KeptCheck::Leave;
    if (it->second.unreadable) return KeptCheck::Unwritable;
    m.keptFiles().erase(it);
    return KeptCheck::Write;
}

std::string NotWrittenLine(std::string_view operation, const std::filesystem::path& file) {
    return FormatText("%s: File not written <%s>: it could not be read when the project was opened",
                      {std::string(operation), file.string()});
}

std::optional<WriteResult> KeptFileOutcome(ModelAccess& m, std::string_view name,
                                           uint32_t signature, std::string_view operation,
                                           const std::filesystem::path& file) {
    switch (CheckKeptFile(m, name, signature)) {
        case KeptCheck::Write:
            return std::nullopt;
        case KeptCheck::Leave:
            return WriteResult::Unchanged;
        case KeptCheck::Unwritable:
            break;
    }
    m.Doc().AddConsoleLine(NotWrittenLine(operation, file), kColourRed);
    return WriteResult::Failed;
}

uint32_t TextSignature(std::string_view text) {
    // The header ends with its blank line; the "#Saved:" line in it changes with every write.
    const size_t body = text.find("\r\n\r\n");
    return ByteSignature(body == std::string_view::npos ? text : text.substr(body + 4));
}

}  // namespace trovana
