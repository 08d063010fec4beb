#include "storage/disk_state.h"

#include <chrono>
#include <optional>
#include <system_error>

#include "storage/open_findings.h"
#include "storage/project_paths.h"

namespace trovana {

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// "vok_NN.inf", "vok_NN.txa"
bool IsDeviceFileName(std::string_view lower, std::string_view ext) {
    return lower.size() == 10 && lower.substr(0, 4) == "vok_" && IsDigit(lower[4]) &&
           IsDigit(lower[5]) && lower.substr(6) == ext;
}

// The body of a text a writer writes: what follows the blank line that ends the header.
std::string_view Body(std::string_view text) {
    const size_t body = text.find("\r\n\r\n");
    return body == std::string_view::npos ? text : text.substr(body + 4);
}

std::string Key(const std::filesystem::path& path) {
    return path.lexically_normal().string();
}

std::optional<DiskFile> Stat(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    DiskFile f;
    f.size = std::filesystem::file_size(path, ec);
    if (ec) return std::nullopt;
    const auto time = std::filesystem::last_write_time(path, ec);
    if (ec) return std::nullopt;
    f.modified =
        std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
    return f;
}

void Add(DiskFiles& into, const std::filesystem::path& path, const DiskFiles& known) {
    auto stat = Stat(path);
    if (!stat) return;
    const std::string key = Key(path);
    const auto it = known.find(key);
    if (it != known.end() && it->second.size == stat->size &&
        it->second.modified == stat->modified) {
        into[key] = it->second;
        return;
    }
    const auto read = ReadBoundedProjectFile(path, ProjectFileKind::Texts);
    // A file that cannot be read stands for nothing a save wrote.
    if (read.status != platform::FileReadStatus::Read) {
        stat->signature = 0;
        stat->bodySize = static_cast<size_t>(-1);
    } else {
        stat->signature = TextSignature(read.bytes);
        stat->bodySize = Body(read.bytes).size();
    }
    into[key] = *stat;
}

}  // namespace

bool IsSavedFileName(std::string_view name) {
    const std::string lower = Lower(name);
    if (lower == "globprj.inf" || lower == "ipconfig.tab") return true;
    if (IsDeviceFileName(lower, ".inf") || IsDeviceFileName(lower, ".txa")) return true;
    // "DD_TT_FF.tab"
    return lower.size() == 12 && lower.substr(8) == ".tab" && lower[2] == '_' && lower[5] == '_';
}

DiskFiles ReadDiskFiles(const std::filesystem::path& projectDir, const DiskFiles& known) {
    DiskFiles files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(projectDir, ec)) {
        if (!IsSavedFileName(entry.path().filename().string())) continue;
        Add(files, entry.path(), known);
    }
    return files;
}

void RecordDiskFiles(CTrovana3Doc& doc) {
    std::filesystem::path dir;
    DiskFiles known;
    {
        auto m = doc.LockModel();
        if (!m.location().HasLocation()) return;
        dir = m.location().projectDir;
        known = m.diskFiles();
    }
    DiskFiles now = ReadDiskFiles(dir, known);
    auto m = doc.LockModel();
    m.diskFiles() = std::move(now);
}

DiskChanges CompareDiskFiles(const DiskFiles& recorded, const DiskFiles& now) {
    DiskChanges changes;
    for (const auto& [path, before] : recorded) {
        const auto it = now.find(path);
        if (it == now.end()) {
            changes.missing.push_back(path);
        } else if (it->second.signature != before.signature ||
                   it->second.bodySize != before.bodySize) {
            changes.changed.push_back(path);
        }
    }
    for (const auto& [path, file] : now) {
        if (recorded.count(path) == 0) changes.changed.push_back(path);
    }
    return changes;
}

std::optional<DiskFile> WrittenDiskFile(const std::filesystem::path& path, std::string_view text) {
    auto file = Stat(path);
    if (!file) return std::nullopt;
    file->signature = TextSignature(text);
    file->bodySize = Body(text).size();
    return file;
}

void NoteWrittenFile(ModelAccess& m, const std::filesystem::path& path,
                     const std::optional<DiskFile>& file) {
    if (!file || m.diskFiles().empty()) return;
    if (path.parent_path().lexically_normal() !=
        (m.location().projectDir / "").lexically_normal().parent_path()) {
        return;
    }
    if (!IsSavedFileName(path.filename().string())) return;
    m.diskFiles()[Key(path)] = *file;
}

bool HoldsSameText(const DiskFiles& files, const std::filesystem::path& path,
                   std::string_view text) {
    const auto it = files.find(Key(path));
    if (it == files.end()) return false;
    const std::string_view body = Body(text);
    return it->second.bodySize == body.size() && it->second.signature == TextSignature(text);
}

}  // namespace trovana
