#pragma once
// The devices chosen for the synchronisation run, kept as "SYNUP VOK[n]" lines at the end of the
// main project file.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace trovana {

inline constexpr std::string_view kSyncChoicePrefix = "SYNUP VOK[";

// The texts between "[" and "]" of every line that starts with the prefix; empty when the file
// cannot be read.
std::vector<std::string> ReadSyncChoice(const std::filesystem::path& mainFile);
// The main file content with every SYNUP line from the first one on replaced by the given
// choice; what precedes the first SYNUP line is kept byte for byte.
std::string WithSyncChoice(std::string_view content, const std::vector<std::string>& items);
// Rewrites the main file (through a temporary file); false when it cannot be read or written.
[[nodiscard]] bool WriteSyncChoice(const std::filesystem::path& mainFile,
                                   const std::vector<std::string>& items);

}  // namespace trovana
