#pragma once
// What the project operations share with the file readers and writers.

#include <bitset>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "model/document.h"
#include "storage/disk_state.h"
#include "storage/open_findings.h"
#include "storage/project_files.h"
#include "storage/project_paths.h"

namespace trovana {

enum class MainFileWrite {
    Written,
    Refused,  // no project name or location, or no selected device where one is needed
    Failed,
};

// The main project file, taking the "SYNUP VOK[" lines from synupSource (the target itself
// when null). Takes the lock to copy what it writes and writes with the lock released.
[[nodiscard]] MainFileWrite WriteMainFile(CTrovana3Doc& doc, bool evenWithoutDevice,
                                          const std::filesystem::path* synupSource);

// LoadLastCfg, also giving the console line that says why it failed.
[[nodiscard]] bool LoadLastCfg(ModelAccess& m, const std::filesystem::path& mainFile,
                               std::string* failure);

inline constexpr const char* kGlobalFileName = "GlobPrj.inf";

// What the reader of "GlobPrj.inf" found.
struct GlobPrjLoad {
    enum class Status { Loaded, Missing, Unreadable } status = Status::Missing;
    std::filesystem::path file;
    std::string problem;  // why it could not be read
    // The definition lines the file holds, by table.
    std::bitset<kDeviceTables> definitions;
    // Set with what it could not take.
    bool damaged = false;
    FileFinding damage;
    // The device count (line 2) is missing or no count of devices: the device range the file
    // gives is not the project's. Its own finding, apart from the damage above.
    bool deviceRangeDamaged = false;
    FileFinding deviceRange;
};
[[nodiscard]] GlobPrjLoad LoadGlobalPrjFrom(ModelAccess& m, const std::filesystem::path& file);
// The state of the parameters as a kept "GlobPrj.inf" stands for it.
uint32_t GlobalPrjSignature(const CGlobPrj& glob);

// Readers given the file already looked up (nullopt: there is none). What they could not take
// goes into findings (may be null); a file not taken in full is kept.
[[nodiscard]] int LoadVokPrjFrom(ModelAccess& m, unsigned device,
                                 const std::optional<std::filesystem::path>& file,
                                 FileFindings* findings);
[[nodiscard]] uint16_t LoadTabStoreFrom(ModelAccess& m, unsigned n,
                                        const std::optional<std::filesystem::path>& file,
                                        FileFindings* findings);

// A file written in three steps: its image prepared from the store, the file written, the result
// recorded in the store. With the lock held the caller keeps it throughout; from the document the
// file is written with the lock released, so a save beside the running thread never holds it
// across disk I/O.
template <typename Prepare, typename Record>
WriteResult WriteStaged(ModelAccess& m, Prepare prepare, Record record) {
    const auto image = prepare(m);
    if (image.done) return *image.done;
    const bool written = WriteProjectFile(image.path, image.bytes);
    if (written) NoteWrittenFile(m, image.path, WrittenDiskFile(image.path, image.bytes));
    return record(m, image, written);
}

template <typename Prepare, typename Record>
WriteResult WriteStaged(CTrovana3Doc& doc, Prepare prepare, Record record) {
    decltype(prepare(std::declval<ModelAccess&>())) image;
    {
        auto m = doc.LockModel();
        image = prepare(m);
    }
    if (image.done) return *image.done;
    const bool written = WriteProjectFile(image.path, image.bytes);
    std::optional<DiskFile> state;
    if (written) state = WrittenDiskFile(image.path, image.bytes);
    auto m = doc.LockModel();
    NoteWrittenFile(m, image.path, state);
    return record(m, image, written);
}

}  // namespace trovana
