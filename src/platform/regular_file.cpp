/*
 * Reads a whole file into memory under a size limit, checking its type by name before the open and
 * again on the descriptor. The outcome travels as a status, with an errno where one applies, and
 * FileReadProblem turns that into the end of a message.
 */
#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace trovana::platform {

namespace {

FileRead Status(FileReadStatus status, int error = 0) {
    FileRead r;
    r.status = status;
    r.error = error;
    return r;
}

// ENOTDIR counts as missing too: in a.txt/b, where a.txt is a plain file, no b can exist.
FileRead OpenFailure(int error) {
    return Status(
        error == ENOENT || error == ENOTDIR ? FileReadStatus::Missing : FileReadStatus::Failed,
        error);
}

}  // namespace

FileRead ReadRegularFile(const std::filesystem::path& path, size_t maxBytes) {
    struct stat st {};
    // Decided before opening: opening a FIFO waits for a writer, and a device may act on it.
    if (::stat(path.c_str(), &st) != 0) return OpenFailure(errno);
    if (!S_ISREG(st.st_mode)) return Status(FileReadStatus::NotRegular);
    if (static_cast<unsigned long long>(st.st_size) > maxBytes)
        return Status(FileReadStatus::TooLarge);
    // Non-blocking, for the case that something else has taken the name since.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return OpenFailure(errno);
    FileRead r;
    // The descriptor is bound to one file, so this check holds for the reads below even if the
    // name changes hands.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Status(FileReadStatus::NotRegular);
    }
    r.bytes.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // close may overwrite errno, so the cause is saved first.
            const int error = errno;
            ::close(fd);
            return Status(FileReadStatus::Failed, error);
        }
        if (n == 0) break;
        // The size is tested before appending, so the limit is inclusive: with maxBytes 100, 60
        // bytes and then 40 pass, 60 and then 41 do not.
        if (r.bytes.size() + static_cast<size_t>(n) > maxBytes) {
            // It grew while it was read.
            ::close(fd);
            return Status(FileReadStatus::TooLarge);
        }
        r.bytes.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    r.status = FileReadStatus::Read;
    return r;
}

std::string FileReadProblem(const FileRead& read, size_t maxBytes) {
    switch (read.status) {
        case FileReadStatus::Read:
            return "was read";
        case FileReadStatus::Missing:
            return "does not exist";
        case FileReadStatus::NotRegular:
            return "is not a regular file";
        case FileReadStatus::TooLarge:
            return "is larger than " + std::to_string(maxBytes) + " bytes";
        case FileReadStatus::Failed:
            break;
    }
    return "cannot be read (" + std::generic_category().message(read.error) + ")";
}

// AT_EACCESS asks for the effective user; without it the real user would be checked. A missing
// file gives false as well.
bool WritableByEffectiveUser(const std::filesystem::path& path) {
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

}  // namespace trovana::platform
