/*
 * Names the project's files, finds them on disk whatever their letter case, and reads and replaces
 * them. The name builders only make strings; the Find functions or a DirectoryIndex turn such a
 * name into a path, which then goes to a read or write function. The one state kept is the listing
 * a DirectoryIndex takes when it is built, so files created later are unknown to it.
 */
#include "storage/project_paths.h"

#include <system_error>

#include "platform/files.h"
#include "text/win1252.h"

namespace trovana {

namespace {

// Folds only A to Z: other bytes, such as the umlauts of Windows-1252, stay as they are, and the
// locale has no influence.
std::string LowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// 7 gives "07" and 75 gives "75". From 100 on the number is written in full, because '0' + v / 10
// would no longer be a digit.
void PutTwoDigits(std::string& out, unsigned v) {
    if (v >= 100) {
        out += std::to_string(v);
        return;
    }
    out.push_back(static_cast<char>('0' + v / 10));
    out.push_back(static_cast<char>('0' + v % 10));
}

}  // namespace

bool IsSafeProjectName(std::string_view name) {
    if (name == "." || name == "..") return false;
    // The length 3 is given because the set contains a NUL, at which a view made from the bare
    // literal would end.
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

// Device 3, table 21, vehicle type 0 gives "03_21_00.tab".
std::string TableFileName(const CatalogueKey& key) {
    std::string name;
    PutTwoDigits(name, key.device);
    name += '_';
    PutTwoDigits(name, key.table);
    name += '_';
    PutTwoDigits(name, key.vehicleType);
    name += ".tab";
    return name;
}

std::string VokFileName(unsigned device) {
    std::string name = "vok_";
    PutTwoDigits(name, device);
    name += ".inf";
    return name;
}

std::filesystem::path FindProjectFile(const std::filesystem::path& dir, std::string_view name) {
    return platform::ResolveCaseInsensitive(dir, std::string(name));
}

std::filesystem::path FindProjectDir(const std::filesystem::path& parent, std::string_view name) {
    std::error_code ec;
    const auto asStored = platform::ResolveCaseInsensitive(parent, std::string(name) + ".vok");
    if (std::filesystem::exists(asStored, ec)) return asStored;
    const std::string utf8 = Win1252ToUtf8(name);
    // A plain ASCII name is the same in both encodings, so a second lookup would only repeat the
    // first.
    if (utf8 != name) {
        const auto asUtf8 = platform::ResolveCaseInsensitive(parent, utf8 + ".vok");
        if (std::filesystem::exists(asUtf8, ec)) return asUtf8;
    }
    // With neither folder present the caller gets the stored spelling, under which it can create
    // the folder.
    return asStored;
}

size_t ProjectFileLimit(ProjectFileKind kind) {
    // The largest real files hold a few kilobytes (descriptions some hundred).
    switch (kind) {
        case ProjectFileKind::Texts:
            return size_t{16} << 20;
        case ProjectFileKind::Main:
        case ProjectFileKind::Parameters:
        case ProjectFileKind::DeviceRecord:
        case ProjectFileKind::Table:
        case ProjectFileKind::Addresses:
            break;
    }
    return size_t{1} << 20;
}

platform::FileRead ReadBoundedProjectFile(const std::filesystem::path& path, ProjectFileKind kind) {
    return platform::ReadRegularFile(path, ProjectFileLimit(kind));
}

// The caller names no kind, so the widest limit applies, the 16 MiB of the descriptions.
std::optional<std::string> ReadProjectFile(const std::filesystem::path& path) {
    platform::FileRead read = ReadBoundedProjectFile(path, ProjectFileKind::Texts);
    if (read.status != platform::FileReadStatus::Read) return std::nullopt;
    return std::move(read.bytes);
}

bool WriteProjectFile(const std::filesystem::path& path, std::string_view bytes) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    // A file that does not exist yet skips these checks and goes straight to the replacement.
    if (!ec && fs::exists(st)) {
        constexpr fs::perms kAnyWrite =
            fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
        // A rename needs write permission on the folder, not on the file it replaces, so the old
        // file's own permissions must be tested here or they would have no effect.
        if (!fs::is_regular_file(st) || (st.permissions() & kAnyWrite) == fs::perms::none ||
            !platform::WritableByEffectiveUser(path)) {
            return false;
        }
    }
    return platform::ReplaceFile(path, bytes);
}

std::string KeptName(std::string_view fileName) {
    return LowerAscii(fileName);
}

// A folder that cannot be opened leaves the index empty, and every lookup then finds nothing.
DirectoryIndex::DirectoryIndex(const std::filesystem::path& dir) : dir_(dir) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        std::string name = entry.path().filename().string();
        byLowerName_[LowerAscii(name)].push_back(std::move(name));
    }
}

std::optional<std::filesystem::path> DirectoryIndex::Find(std::string_view name) const {
    const auto it = byLowerName_.find(LowerAscii(name));
    if (it == byLowerName_.end()) return std::nullopt;
    for (const auto& n : it->second) {
        if (n == name) return dir_ / n;
    }
    // With "A.tab" and "a.TAB" in the folder, "a.tab" matches neither exactly, and picking one
    // would be arbitrary.
    if (it->second.size() == 1) return dir_ / it->second.front();
    return std::nullopt;
}

std::vector<std::string> DirectoryIndex::Spellings(std::string_view name) const {
    const auto it = byLowerName_.find(LowerAscii(name));
    return it == byLowerName_.end() ? std::vector<std::string>() : it->second;
}

}  // namespace trovana
