#pragma once
// The project's descriptions of the eight bits of a layout row's flags byte ("AnlagenFlags.txd"
// in the project folder), and the texts of the flags dialog.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace trovana {

inline constexpr int kFlagBits = 8;
using FlagDescriptions = std::array<std::string, kFlagBits>;

inline constexpr std::string_view kFlagFileName = "AnlagenFlags.txd";

// The code of bit i: "0x01h" .. "0x80h".
std::string FlagBitCode(int bit);
// A flags value as its cell shows it: "00h", "05h", "A5h".
std::string FlagValueText(uint32_t value);
// A flags cell read as a byte: its first two characters as hexadecimal digits (the leading ones
// only; none gives 0).
uint8_t ReadFlagsText(std::string_view text);

// The descriptions in a file's text: lines starting with a bit's code and at least seven
// characters long give that bit the rest from the seventh character; a later line wins.
FlagDescriptions ParseFlagDescriptions(std::string_view fileText);
// The file's text (Windows line ends), saved at `when`.
std::string FlagDescriptionText(const FlagDescriptions& descriptions,
                                const platform::LocalDateTime& when);

// Reads the file in the project folder; a missing file is created with the default ("Kopplung"
// for bit 0), which is then what is returned. Unreadable and not creatable: all empty.
FlagDescriptions LoadFlagDescriptions(const std::filesystem::path& projectDir);
// Writes the file in the project folder, replacing it; false when that failed.
[[nodiscard]] bool SaveFlagDescriptions(const std::filesystem::path& projectDir,
                                        const FlagDescriptions& descriptions);

// The file's text with only the descriptions that differ from `read` rewritten (the line that
// gave the bit its text, or a new line at the end) and the saved date renewed; every other line
// stays byte for byte.
std::string ChangedFlagDescriptionText(std::string_view fileText, const FlagDescriptions& read,
                                       const FlagDescriptions& edited,
                                       const platform::LocalDateTime& when);
// Writes the descriptions that differ from `read` into the file of the project folder, keeping
// the rest of it; nothing is written when none differs. False when writing failed.
[[nodiscard]] bool SaveChangedFlagDescriptions(const std::filesystem::path& projectDir,
                                               const FlagDescriptions& read,
                                               const FlagDescriptions& edited);

}  // namespace trovana
