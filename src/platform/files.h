#pragma once
// File access the core needs: case-insensitive lookup, atomic replace, append.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace trovana::platform {

// The entry of `dir` named `name`: the exact name when it exists, else the single entry equal
// to it ignoring ASCII case, else dir / name (the writer's spelling). Projects copied from
// Windows spell their files in any case.
std::filesystem::path ResolveCaseInsensitive(const std::filesystem::path& dir,
                                             const std::string& name);
// Resolves every component below an existing root the same way.
std::filesystem::path ResolvePathCaseInsensitive(const std::filesystem::path& path);

// Whole file, or nullopt when it cannot be read; only a regular file of at most 64 MiB is read
// (platform/regular_file.h).
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

// Writes to a temporary file beside the target, flushes it to disk and renames it over the
// target, so a failed write leaves the old file as it was. false on any failure, also for an
// existing target the effective user may not write.
bool ReplaceFile(const std::filesystem::path& path, std::string_view bytes);

// Removes the temporary files that ReplaceFile left in dir when its process was killed
// mid-write (those of a live process stay); with forName only those for that file name.
void RemoveLeftoverTemporaries(const std::filesystem::path& dir, std::string_view forName = {});

enum class AppendResult {
    Appended,
    Link,        // the name is a symbolic link: appending through it is refused
    NotRegular,  // a folder, FIFO or device node
    Failed,
};

// Appends (creating the file when needed) to the regular file of that name itself, never
// through a symbolic link in its place: a link could lead out of the project's folders.
[[nodiscard]] AppendResult AppendWithoutFollowing(const std::filesystem::path& path,
                                                  std::string_view bytes);
// The same; false unless appended.
bool AppendToFile(const std::filesystem::path& path, std::string_view bytes);
// Why an append failed, for a message ("is a symbolic link, which is not followed").
std::string AppendProblem(AppendResult result);

// Copies bytes; false on failure. Copying a file onto itself is a no-op that succeeds.
bool CopyFileBytes(const std::filesystem::path& from, const std::filesystem::path& to);

bool SamePath(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace trovana::platform
