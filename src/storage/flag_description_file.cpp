#include "storage/flag_description_file.h"

#include <system_error>
#include <vector>

#include "platform/files.h"
#include "storage/export_common.h"
#include "text/format.h"

namespace trovana {

namespace {

constexpr size_t kCodeLength = 5;  // "0x01h"
constexpr size_t kTextColumn = 6;  // after the code and one blank

// Always in English, whatever the locale (the file is the same on every system).
constexpr const char* kWeekdays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};
constexpr const char* kMonths[] = {"January",   "February", "March",    "April",
                                   "May",       "June",     "July",     "August",
                                   "September", "October",  "November", "December"};

// Gives no leading zeros; the callers pad a single digit.
std::string UpperHex(uint32_t v) {
    return FormatText("%X", {static_cast<int64_t>(v)});
}

std::string SavedDate(const platform::LocalDateTime& t) {
    // A weekday or month out of range leaves its name empty instead of indexing past the array.
    // Weekdays count from 0, months from 1.
    const char* weekday = t.weekday >= 0 && t.weekday < 7 ? kWeekdays[t.weekday] : "";
    const char* month = t.month >= 1 && t.month <= 12 ? kMonths[t.month - 1] : "";
    return FormatText("%s, %s %02d, %d", {weekday, month, t.day, t.year});
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::string FlagBitCode(int bit) {
    // The mask keeps the shift within the byte. Bit 3 gives 8 and so "0x08h", bit 4 gives "0x10h":
    // always the five characters of kCodeLength.
    const std::string hex = UpperHex(1u << (bit & 7));
    return (hex.size() == 1 ? "0x0" : "0x") + hex + "h";
}

std::string FlagValueText(uint32_t value) {
    // Only one digit is padded, so a value above 255 shows all its digits: 511 becomes "1FFh".
    const std::string hex = UpperHex(value);
    return (hex.size() == 1 ? "0" : "") + hex + "h";
}

uint8_t ReadFlagsText(std::string_view text) {
    unsigned value = 0;
    for (size_t i = 0; i < 2 && i < text.size(); ++i) {
        const int digit = HexDigit(text[i]);
        // Stops at the first character that is no digit: "A5h" gives 10 * 16 + 5 = 165, "5h" gives
        // 5.
        if (digit < 0) break;
        value = value * 16 + static_cast<unsigned>(digit);
    }
    return static_cast<uint8_t>(value);
}

FlagDescriptions ParseFlagDescriptions(std::string_view text) {
    FlagDescriptions out;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Without the test, npos + 1 would wrap to 0 and the last line would be read forever.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Lets files with either kind of line end be read alike.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Passes over the header, the "Flags" title and blank lines.
        if (line.substr(0, 2) != "0x") continue;
        for (int bit = 0; bit < kFlagBits; ++bit) {
            // "0x01h Kopplung" sets bit 0 to "Kopplung". A line with only the code and the blank
            // is six characters long and changes nothing, so that description stays empty unless
            // another line sets it.
            if (line.size() > kTextColumn && line.substr(0, kCodeLength) == FlagBitCode(bit))
                out[static_cast<size_t>(bit)] = std::string(line.substr(kTextColumn));
        }
    }
    return out;
}

std::string FlagDescriptionText(const FlagDescriptions& descriptions,
                                const platform::LocalDateTime& when) {
    std::string text = "# Generated from Trovana software\n# " + std::string(ExportNotice()) +
                       "\n# Seved: " + SavedDate(when) + "\n\nFlags\n\n";
    // All eight lines are written, also for empty descriptions.
    for (int bit = 0; bit < kFlagBits; ++bit)
        text += FlagBitCode(bit) + " " + descriptions[static_cast<size_t>(bit)] + "\n";
    return WithCrlf(text);
}

FlagDescriptions LoadFlagDescriptions(const std::filesystem::path& projectDir) {
    const auto path = platform::ResolveCaseInsensitive(projectDir, std::string(kFlagFileName));
    if (const auto text = platform::ReadWholeFile(path)) return ParseFlagDescriptions(*text);
    // A file that is there but cannot be read is left as it is.
    std::error_code error;
    // symlink_status does not follow links, so a link whose target is missing counts as present
    // and is not replaced. A failed query also differs from not_found and returns empty
    // descriptions.
    if (std::filesystem::symlink_status(path, error).type() !=
        std::filesystem::file_type::not_found)
        return {};
    FlagDescriptions defaults;
    defaults[0] = "Kopplung";
    // The default is returned only once it is on disk.
    if (!platform::ReplaceFile(path, FlagDescriptionText(defaults, platform::NowLocal())))
        return {};
    return defaults;
}

std::string ChangedFlagDescriptionText(std::string_view fileText, const FlagDescriptions& read,
                                       const FlagDescriptions& edited,
                                       const platform::LocalDateTime& when) {
    // The lines with their own line ends; the last line that gives a bit its text.
    std::vector<std::string> lines;
    std::array<int, kFlagBits> giving{};
    giving.fill(-1);
    for (std::string_view rest = fileText; !rest.empty();) {
        const size_t end = rest.find('\n');
        const size_t take = end == std::string_view::npos ? rest.size() : end + 1;
        lines.emplace_back(rest.substr(0, take));
        rest.remove_prefix(take);
    }
    const auto body = [](std::string_view line) {
        if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return line;
    };
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string_view line = body(lines[n]);
        for (int bit = 0; bit < kFlagBits; ++bit)
            if (line.substr(0, kCodeLength) == FlagBitCode(bit))
                giving[static_cast<size_t>(bit)] = static_cast<int>(n);
    }
    const std::string_view savedTag = "# Seved: ";
    for (std::string& line : lines) {
        if (body(line).substr(0, savedTag.size()) == savedTag)
            line = std::string(savedTag) + SavedDate(when) + line.substr(body(line).size());
    }
    for (int bit = 0; bit < kFlagBits; ++bit) {
        const auto i = static_cast<size_t>(bit);
        if (edited[i] == read[i]) continue;
        const std::string text = FlagBitCode(bit) + " " + edited[i];
        if (giving[i] >= 0) {
            std::string& line = lines[static_cast<size_t>(giving[i])];
            line = text + line.substr(body(line).size());
        } else {
            if (!lines.empty() && lines.back().back() != '\n') lines.back() += "\r\n";
            lines.push_back(text + "\r\n");
        }
    }
    std::string out;
    for (const std::string& line : lines)
        out += line;
    return out;
}

bool SaveChangedFlagDescriptions(const std::filesystem::path& projectDir,
                                 const FlagDescriptions& read, const FlagDescriptions& edited) {
    if (edited == read) return true;
    const auto path = platform::ResolveCaseInsensitive(projectDir, std::string(kFlagFileName));
    const auto text = platform::ReadWholeFile(path);
    const std::string updated =
        text ? ChangedFlagDescriptionText(*text, read, edited, platform::NowLocal())
             : FlagDescriptionText(edited, platform::NowLocal());
    return platform::ReplaceFile(path, updated);
}

bool SaveFlagDescriptions(const std::filesystem::path& projectDir,
                          const FlagDescriptions& descriptions) {
    const auto path = platform::ResolveCaseInsensitive(projectDir, std::string(kFlagFileName));
    // The whole file is rewritten with a new date, so lines the parser does not know are not kept.
    return platform::ReplaceFile(path, FlagDescriptionText(descriptions, platform::NowLocal()));
}

}  // namespace trovana
