#pragma once
// Reading what a project file can be: a regular file of bounded size. A FIFO, a device node or a
// link to one is never opened for reading, so nothing in a project folder can hang or exhaust a
// reader; and whether a file may be written is the kernel's judgement for the effective user.

#include <cstddef>
#include <filesystem>
#include <string>

namespace trovana::platform {

enum class FileReadStatus {
    Read,
    Missing,     // no such file (a dangling link included)
    NotRegular,  // a folder, FIFO, socket or device node, or a link to one
    TooLarge,
    Failed,  // it exists but cannot be read (error holds why)
};

struct FileRead {
    FileReadStatus status = FileReadStatus::Missing;
    std::string bytes;  // the whole content when Read
    int error = 0;      // errno of the failed stat, open or read
};

// Follows links to the file they name, but opens it only as a regular file of at most maxBytes.
[[nodiscard]] FileRead ReadRegularFile(const std::filesystem::path& path, size_t maxBytes);

// Why a read did not give the content, for a message: "cannot be read (Permission denied)",
// "is not a regular file", "is larger than 1048576 bytes", "does not exist".
std::string FileReadProblem(const FileRead& read, size_t maxBytes);

// Whether the effective user may write the existing file at path. Replacing a file by a rename
// needs only the folder's permission; this asks for the file's own.
[[nodiscard]] bool WritableByEffectiveUser(const std::filesystem::path& path);

}  // namespace trovana::platform
