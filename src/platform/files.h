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

// Whole file, or nullopt when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

// Writes to a temporary file beside the target, flushes it to disk and renames it over the
// target, so a failed write leaves the old file as it was. false on any failure.
bool ReplaceFile(const std::filesystem::path& path, std::string_view bytes);

// Appends (creating the file when needed); false on failure.
bool AppendToFile(const std::filesystem::path& path, std::string_view bytes);

// Copies bytes; false on failure. Copying a file onto itself is a no-op that succeeds.
bool CopyFileBytes(const std::filesystem::path& from, const std::filesystem::path& to);

bool SamePath(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace trovana::platform
