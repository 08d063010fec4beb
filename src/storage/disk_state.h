#pragma once
// The files a save writes as they lie on disk (model/disk_files.h): read at the open and after
// every save, and compared at the start of a save, so that a save writes a file that went
// missing and never replaces one another program changed without being told to.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/document.h"

namespace trovana {

// Whether a save writes files of that name into the project folder: "GlobPrj.inf",
// "IpConfig.tab", device records, table files and segment description files.
bool IsSavedFileName(std::string_view name);

// The files of the project folder a save writes, as they lie now. A file whose size and time
// equal those in known is not read again. (The main file is not among them: its writer keeps
// the synchronisation choice the file holds, and the rest of it is this program's.)
DiskFiles ReadDiskFiles(const std::filesystem::path& projectDir, const DiskFiles& known);
// The state of the open project's files, read with the lock released.
void RecordDiskFiles(CTrovana3Doc& doc);

// How the files on disk differ from the state the project last read or wrote.
struct DiskChanges {
    std::vector<std::string> missing;  // gone since
    std::vector<std::string> changed;  // changed in content since, or new
    bool Any() const { return !missing.empty() || !changed.empty(); }
};
DiskChanges CompareDiskFiles(const DiskFiles& recorded, const DiskFiles& now);

// The state of a file just written with that text; nullopt when it cannot be seen.
std::optional<DiskFile> WrittenDiskFile(const std::filesystem::path& path, std::string_view text);
// Takes a file of the project folder a writer wrote into the known state, so that the next save
// counts it as the project's own. Nothing when the state is not known.
void NoteWrittenFile(ModelAccess& m, const std::filesystem::path& path,
                     const std::optional<DiskFile>& file);

// Whether the file at path holds that text below its header, by the state in files.
bool HoldsSameText(const DiskFiles& files, const std::filesystem::path& path,
                   std::string_view text);

}  // namespace trovana
