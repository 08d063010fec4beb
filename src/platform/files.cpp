/*
 * Finds files regardless of letter case, and reads, replaces, appends to and copies them.
 * Replacing writes a temporary file next to the target and renames it over the target, so the old
 * content stays until the new one is complete. The temporary's name carries the target and the
 * writing process, which lets RemoveLeftoverTemporaries tell abandoned files from those still in
 * use. Appending works on the file itself and refuses links and whatever is not a regular file.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <signal.h>

#include <cerrno>
#include <random>
#include <system_error>

#include "platform/regular_file.h"

namespace trovana::platform {

namespace {

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        // Only A to Z are folded; bytes outside ASCII, such as umlauts, must match exactly.
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

bool WriteAll(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        // write() may take only part of the bytes, so the loop goes on from what was accepted. A
        // call interrupted by a signal is repeated; a result of 0 counts as failure, or the loop
        // might never end.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// 64 MiB, or 67108864 bytes.
constexpr size_t kWholeFileLimit = size_t{64} << 20;
constexpr std::string_view kTempMark = ".tmp";

bool AllDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// A temporary file of ReplaceFile: "." name ".tmp" pid "." random (earlier "." name ".tmp"
// random). The name it stands for and the writing process (0: not known).
struct TempName {
    std::string target;
    long pid = 0;
};

std::optional<TempName> ParseTempName(std::string_view file) {
    if (file.size() < 2 || file[0] != '.') return std::nullopt;
    // The last mark counts, so a target whose own name contains ".tmp" is kept whole.
    // ".a.ini.tmp123.456" gives target "a.ini" and process 123; ".a.ini.tmp789" gives the same
    // target and process 0.
    const size_t mark = file.rfind(kTempMark);
    if (mark == std::string_view::npos || mark < 2) return std::nullopt;
    const std::string_view tail = file.substr(mark + kTempMark.size());
    TempName t;
    t.target = std::string(file.substr(1, mark - 1));
    const size_t dot = tail.find('.');
    if (dot == std::string_view::npos) {
        if (!AllDigits(tail)) return std::nullopt;
        return t;
    }
    const std::string_view pid = tail.substr(0, dot);
    // Nine digits at most keep the number within 32 bits, so std::stol cannot throw for range.
    if (!AllDigits(pid) || !AllDigits(tail.substr(dot + 1)) || pid.size() > 9) return std::nullopt;
    t.pid = std::stol(std::string(pid));
    return t;
}

bool ProcessAlive(long pid) {
    // Signal 0 delivers nothing and only tests whether the process exists. EPERM means that it
    // does but belongs to another user.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

std::filesystem::path ResolveCaseInsensitive(const std::filesystem::path& dir,
                                             const std::string& name) {
    std::error_code ec;
    const auto exact = dir / name;
    if (std::filesystem::exists(exact, ec)) return exact;
    std::filesystem::path found;
    int matches = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        if (EqualIgnoringAsciiCase(entry.path().filename().string(), name)) {
            found = entry.path();
            ++matches;
        }
    }
    // With no match or several, the exact spelling is returned, so an ambiguous name is not
    // decided by directory order.
    return matches == 1 ? found : exact;
}

std::filesystem::path ResolvePathCaseInsensitive(const std::filesystem::path& path) {
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) return path;
    std::filesystem::path resolved = path.root_path();
    for (const auto& part : path.relative_path()) {
        if (part.empty() || part == ".") continue;
        // Each part is looked up in the directory resolved so far. A relative path starts from
        // ".", so its result begins with "./".
        resolved = ResolveCaseInsensitive(resolved.empty() ? "." : resolved, part.string());
    }
    return resolved;
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
    FileRead read = ReadRegularFile(path, kWholeFileLimit);
    if (read.status != FileReadStatus::Read) return std::nullopt;
    return std::move(read.bytes);
}

bool ReplaceFile(const std::filesystem::path& path, std::string_view bytes) {
    struct stat target {};
    // Renaming needs write permission for the directory only, so without this test a read-only
    // file would be replaced.
    if (::lstat(path.c_str(), &target) == 0 && S_ISREG(target.st_mode) &&
        !WritableByEffectiveUser(path)) {
        return false;
    }
    std::random_device rd;
    const auto dir = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    // The temporary lies in the target's directory because rename() does not work across file
    // systems.
    const auto temp = dir / ("." + path.filename().string() + std::string(kTempMark) +
                             std::to_string(::getpid()) + "." + std::to_string(rd()));
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    // The data must reach the disk before the rename, or a crash could leave the final name on
    // incomplete content.
    bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    // close() stands first so that it runs even after a failed write.
    ok = (::close(fd) == 0) && ok;
    if (ok) {
        // Keep the permissions of a file that is replaced.
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0) ::chmod(temp.c_str(), st.st_mode & 07777);
        ok = ::rename(temp.c_str(), path.c_str()) == 0;
    }
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

void RemoveLeftoverTemporaries(const std::filesystem::path& dir, std::string_view forName) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        const std::string file = entry.path().filename().string();
        const auto temp = ParseTempName(file);
        if (!temp || (!forName.empty() && temp->target != forName)) continue;
        // Files of this process are spared too, since another thread may be writing one. Process 0
        // means the writer is unknown, and such a file is removed.
        if (temp->pid != 0 && (temp->pid == ::getpid() || ProcessAlive(temp->pid))) continue;
        // is_regular_file() follows links, so a link to a regular file needs the second test.
        if (!entry.is_regular_file(ec) || entry.is_symlink(ec)) continue;
        std::filesystem::remove(entry.path(), ec);
    }
}

AppendResult AppendWithoutFollowing(const std::filesystem::path& path, std::string_view bytes) {
    // Non-blocking: a FIFO without a reader would hold the writer otherwise.
    const int fd = ::open(
        path.c_str(),
        O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK, 0644);
    if (fd < 0) {
        // O_NOFOLLOW makes open() fail with ELOOP on a link. ENXIO comes from a FIFO without a
        // reader, EISDIR from a directory.
        if (errno == ELOOP) return AppendResult::Link;
        return errno == ENXIO || errno == EISDIR ? AppendResult::NotRegular : AppendResult::Failed;
    }
    struct stat st {};
    // A FIFO with a reader or a device opens without error, so the type is checked as well. Asking
    // the descriptor tests the very file that was opened, even if the path has changed since.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return AppendResult::NotRegular;
    }
    const bool ok = WriteAll(fd, bytes);
    return (::close(fd) == 0) && ok ? AppendResult::Appended : AppendResult::Failed;
}

bool AppendToFile(const std::filesystem::path& path, std::string_view bytes) {
    return AppendWithoutFollowing(path, bytes) == AppendResult::Appended;
}

std::string AppendProblem(AppendResult result) {
    switch (result) {
        case AppendResult::Appended:
            return "was appended to";
        case AppendResult::Link:
            return "is a symbolic link, which is not followed for appending";
        case AppendResult::NotRegular:
            return "is not a regular file";
        case AppendResult::Failed:
            break;
    }
    return "cannot be opened for appending";
}

bool SamePath(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec;
    // equivalent() compares the files themselves and so also recognises hard links, but it needs
    // both to exist. For a missing file the normalised paths are compared instead.
    if (std::filesystem::equivalent(a, b, ec)) return true;
    return std::filesystem::weakly_canonical(a, ec) == std::filesystem::weakly_canonical(b, ec);
}

bool CopyFileBytes(const std::filesystem::path& from, const std::filesystem::path& to) {
    // A copy onto itself counts as done without reading or writing anything.
    if (SamePath(from, to)) return true;
    const auto bytes = ReadWholeFile(from);
    // A failed read leaves the destination untouched.
    return bytes && ReplaceFile(to, *bytes);
}

}  // namespace trovana::platform
