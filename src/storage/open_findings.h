#pragma once
// What an open could not take in full, file by file: the list the open shows at its end and the
// kept files of the document (model/kept_files.h), which a save leaves as they lie.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/document.h"
#include "platform/regular_file.h"
#include "storage/project_files.h"

namespace trovana {

// What is kept with a file and until when, for the list.
enum class KeptUntil {
    Always,             // it could not be read: every save leaves it untouched
    TableChanged,       // a table file
    RecordChanged,      // a device record
    SettingsChanged,    // "GlobPrj.inf", which keeps every table file with it
    ParametersChanged,  // "GlobPrj.inf" alone
    ListChanged,        // "IpConfig.tab"
};

struct FileFinding {
    std::filesystem::path file;
    int line = 0;  // 1 = the file's first line; 0: the file as a whole
    std::string problem;
    int more = 0;  // further problems of the file
    KeptUntil kept = KeptUntil::Always;
};

using FileFindings = std::vector<FileFinding>;

// "OpenProject(): Not taken in full <file>: line 9: ... - kept as it is until ..."
std::string FindingLine(const FileFinding& finding);

// The first thing a reader could not take from one file, and how many more there were.
class FileProblems {
  public:
    void Note(int line, std::string problem);
    bool Any() const { return count_ > 0; }
    FileFinding Finding(const std::filesystem::path& file, KeptUntil kept) const;

  private:
    int count_ = 0;
    int line_ = 0;
    std::string first_;
};

// A reader's finding into the open's list; a reader called on its own (findings null) lists
// nothing, but keeps the file all the same.
void AddFinding(FileFindings* findings, FileFinding finding);
// The finding of a file that exists but was not read.
FileFinding UnreadFinding(const std::filesystem::path& file, const platform::FileRead& read,
                          size_t limit);

// Marks a file of the project folder as kept, with the state of what it holds.
void KeepFile(ModelAccess& m, std::string_view name, bool unreadable, uint32_t signature);
void ReleaseKeptFile(ModelAccess& m, std::string_view name);

enum class KeptCheck {
    Write,       // not kept, or kept while damaged and now changed (the mark is gone)
    Leave,       // kept and unchanged: the file stays as it is
    Unwritable,  // it could not be read when the project was opened and has changed since
};
// What a save does with the file of that name whose content now has that signature.
[[nodiscard]] KeptCheck CheckKeptFile(ModelAccess& m, std::string_view name, uint32_t signature);

// "<what>(): File not written <file>: it could not be read when the project was opened"
std::string NotWrittenLine(std::string_view operation, const std::filesystem::path& file);
// The kept-file check of a save: nullopt when the file is to be written; Unchanged when it is
// left as it is; Failed when it may not be written, with that line on the console.
[[nodiscard]] std::optional<WriteResult> KeptFileOutcome(ModelAccess& m, std::string_view name,
                                                         uint32_t signature,
                                                         std::string_view operation,
                                                         const std::filesystem::path& file);

// The signature of a text a writer would write, the common header left out.
uint32_t TextSignature(std::string_view text);

}  // namespace trovana
