// The value lists of the documentation export: one per simple table and per vehicle type of a
// vehicle-type table, for the tables in mode "Autosync", read from their files.
#include <algorithm>
#include <climits>
#include <system_error>

#include "model/document.h"
#include "platform/files.h"
#include "storage/doc_export.h"
#include "storage/export_common.h"
#include "storage/file_text.h"
#include "storage/project_paths.h"
#include "text/format.h"

namespace trovana {

namespace {

// The type code and length lines count towards this limit, so at most 240 values of a table get a
// text.
constexpr size_t kMaxDescriptionLines = 242;

// Splits at line feeds and drops one carriage return before each. Blank lines stay as empty
// strings, but a final line feed adds no extra line, because pos then equals the text size.
std::vector<std::string> TextLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        pos = end + 1;
    }
    return lines;
}

// A leading decimal number (blanks, sign, digits), saturated to 32 bits; 0 without digits.
int64_t LeadingNumber(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    int64_t v = 0;
    // Capping at each step keeps v * 10 far inside 64 bits, however many digits follow. The cap is
    // one above INT_MAX so that a negated value can still reach INT_MIN: "-3000000000" gives
    // -2147483648, while "3000000000" is brought down to 2147483647 by the clamp.
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
        v = std::min<int64_t>(v * 10 + (s[i] - '0'), int64_t{INT_MAX} + 1);
    v = negative ? -v : v;
    return std::clamp<int64_t>(v, INT_MIN, INT_MAX);
}

struct Descriptions {
    bool used = false;
    std::vector<std::string> lines;  // type code, length, then one per value
    // The argument is the position of a value in the table, not the value itself: Of(0) is
    // lines[2]. Positions past the last text give an empty string.
    std::string Of(size_t value) const {
        return value + 2 < lines.size() ? lines[value + 2] : std::string();
    }
};

Descriptions ReadDescriptionFile(const std::filesystem::path& path) {
    Descriptions d;
    const auto text = platform::ReadWholeFile(path);
    if (!text) return d;
    for (auto& line : TextLines(*text)) {
        // Skipped lines take no place, so a blank line between two texts moves the later texts up
        // by one value.
        if (line.empty() || line[0] == '#') continue;
        if (d.lines.size() == kMaxDescriptionLines) break;
        d.lines.push_back(std::move(line));
    }
    // One remaining line is enough. With only a type code in the file, the list still takes the
    // two-column layout, with empty texts.
    d.used = !d.lines.empty();
    return d;
}

std::string ListHeader(const std::string& tableName) {
    // Lines end in a bare line feed here; WriteList converts the whole text to CRLF once, just
    // before writing.
    return "# Generated from Trovana software\n# " + std::string(ExportNotice()) +
           "\n# Saved: " + SavedTimestamp() + "\n" + "\n# Table: " + tableName + "\n\n";
}

std::string ValueLines(const std::vector<int64_t>& values, const Descriptions& texts) {
    std::string out;
    for (size_t i = 0; i < values.size(); ++i) {
        if (texts.used) {
            // FmtArg keeps only a view of the string that Of returns. That temporary lives until
            // the end of this statement, which is long enough for FormatText to copy it.
            out += FormatText("%10d\t%s\n", {values[i], texts.Of(i)});
            continue;
        }
        const std::string number = std::to_string(values[i]);
        out += "    ";
        // Pads to five places after the four blanks, so 42 is preceded by seven blanks in all.
        // Longer numbers, such as 24-bit ones, are written in full and stick out to the right.
        if (number.size() < 5) out.append(5 - number.size(), ' ');
        out += number + "\n";
    }
    return out;
}

void WriteList(const std::filesystem::path& file, const std::string& tableName,
               const std::vector<int64_t>& values, const std::filesystem::path& descriptionFile) {
    std::string text = ListHeader(tableName);
    // The description file is read only when there are values to describe. An empty list is still
    // written, as a header alone.
    if (!values.empty()) text += ValueLines(values, ReadDescriptionFile(descriptionFile));
    platform::ReplaceFile(file, WithCrlf(text));  // a list that cannot be written is skipped
}

// An unreadable file and an unsupported type both end as an empty list, so a simple table gets its
// file in either case.
std::vector<int64_t> FileValues(const std::filesystem::path& tableFile, uint8_t type) {
    const auto bytes = ReadTableFileBytes(tableFile);
    return bytes ? TableValues(*bytes, type) : std::vector<int64_t>();
}

struct ListedTable {
    unsigned table = 0;
    std::string name;
    uint8_t type = 0;
};

// What the lists are made of, copied from the model; nullopt when the project has no device.
struct ValueListPlan {
    std::string projectName;
    std::vector<ListedTable> tables;
};

std::optional<ValueListPlan> PlanValueLists(ModelAccess& m) {
    if (m.glob().minDevice > m.glob().DeviceLoopMax()) return std::nullopt;
    const unsigned device = m.glob().minDevice;
    ValueListPlan plan;
    plan.projectName = m.location().projectName;
    for (unsigned t = 1; t <= 32; ++t) {
        if (t >= kFirstLayoutTable && t < kFirstVehicleTypeTable) continue;
        const CTabPrj* tab = m.Table(t, device, 0);
        const CTableDef& def = m.glob().tables[t];
        if (tab == nullptr || tab->ModeText() != "Autosync" || def.name.empty()) continue;
        plan.tables.push_back({t, def.name, def.type});
    }
    return plan;
}

}  // namespace

std::optional<std::vector<uint8_t>> ReadTableFileBytes(const std::filesystem::path& path) {
    const auto text = platform::ReadWholeFile(path);
    if (!text) return std::nullopt;
    std::vector<uint8_t> bytes;
    for (const auto& line : TextLines(*text)) {
        if (line.empty() || line[0] == '#' || line[0] == ' ') continue;
        const size_t colon = line.find(':', 1);
        if (colon == std::string::npos || line.find('[', 1) == std::string::npos) continue;
        // Data lines are numbered from 20; smaller numbers and lines that end at the colon are
        // passed over.
        if (LeadingNumber(line) < 20 || colon + 1 >= line.size()) continue;
        // Each bracket pair holds one byte, so "20:[1][255]" adds 1 and 255.
        for (size_t open = line.find('['); open != std::string::npos;
             open = line.find('[', open + 1)) {
            // A full buffer ends the reading, and the bytes gathered so far are the result.
            if (bytes.size() == kMaxTableBytes) return bytes;
            const size_t close = line.find(']', open + 1);
            // Without a closing bracket the rest of the line is handed on, and LeadingNumber stops
            // at the first character that is not a digit.
            const size_t len = close == std::string::npos ? std::string::npos : close - open - 1;
            const int64_t v = LeadingNumber(std::string_view(line).substr(open + 1, len));
            // Keeps the low eight bits: -1 becomes 255 and 256 becomes 0.
            bytes.push_back(static_cast<uint8_t>(static_cast<uint64_t>(v) & 0xFF));
        }
    }
    return bytes;
}

// The type code gives width, byte order and sign. 2 and 3 are one byte; 4 and 5 two bytes, high
// byte first; 6 and 7 two bytes, low byte first; 8 to 11 repeat this pattern with three bytes. Odd
// codes are signed, and other codes yield no values.
std::vector<int64_t> TableValues(std::span<const uint8_t> b, uint8_t type) {
    size_t width = 0;
    if (type == 2 || type == 3) width = 1;
    if (type >= 4 && type <= 7) width = 2;
    if (type >= 8 && type <= 11) width = 3;
    std::vector<int64_t> values;
    if (width == 0) return values;
    // An incomplete value at the end is dropped: five bytes of a two-byte type give two values.
    for (size_t i = 0; i + width <= b.size(); i += width) {
        int64_t v = 0;
        int64_t signBit = 0;
        switch (type) {
            case 2:
            case 3:
                v = b[i], signBit = 0x80;
                break;
            case 4:
            case 5:
                v = b[i] << 8 | b[i + 1], signBit = 0x8000;
                break;
            case 6:
            case 7:
                v = b[i + 1] << 8 | b[i], signBit = 0x8000;
                break;
            case 8:
            case 9:
                v = b[i] << 16 | b[i + 1] << 8 | b[i + 2], signBit = 0x800000;
                break;
            default:
                v = b[i + 2] << 16 | b[i + 1] << 8 | b[i], signBit = 0x800000;
                break;
        }
        const bool isSigned = type % 2 == 1;
        // Two's complement by hand: for type 5 the bytes FF FE make 65534, and subtracting 65536
        // gives -2.
        if (isSigned && (v & signBit)) v -= 2 * signBit;
        values.push_back(v);
    }
    return values;
}

void ExportTableDocumentation(CTrovana3Doc& doc, const std::filesystem::path& base) {
    std::optional<ValueListPlan> plan;
    {
        // The lock is held only while the plan is copied; all file work below runs without it.
        auto m = doc.LockModel();
        plan = PlanValueLists(m);
    }
    // The lists do not depend on the device; they are written when the project has one.
    if (!plan) return;
    const std::filesystem::path docDir = ExportFolder(base, "Doc");
    const std::filesystem::path projectDir = FindProjectDir(base, plan->projectName);
    for (const ListedTable& listed : plan->tables) {
        const unsigned t = listed.table;
        const std::string stem = FormatText("%02d ", {t}) + ExportFileStem(listed.name);
        if (t < kFirstLayoutTable) {
            // Simple tables are stored under device 0 and vehicle type 0, so table 7 is read from
            // "00_07_00.tab".
            const std::string file = FormatText("00_%02d_00", {t});
            WriteList(docDir / (stem + ".txt"), listed.name,
                      FileValues(platform::ResolveCaseInsensitive(projectDir, file + ".tab"),
                                 listed.type),
                      platform::ResolveCaseInsensitive(projectDir, file + ".txd"));
            continue;
        }
        const std::filesystem::path folder = docDir / stem;
        std::error_code ec;
        // The error code overload does not throw, and a folder left by an earlier export is no
        // error.
        std::filesystem::create_directory(folder, ec);
        for (int f = 0; f < kVehicleTypes; ++f) {
            const std::string file = FormatText("00_%02d_%02d", {t, f});
            const auto bytes =
                ReadTableFileBytes(platform::ResolveCaseInsensitive(projectDir, file + ".tab"));
            // Unlike a simple table, a vehicle type without a readable file gets no list at all.
            if (!bytes) continue;
            WriteList(folder / FormatText("FrzTyp_%02d.txt", {f}), listed.name,
                      TableValues(*bytes, listed.type),
                      platform::ResolveCaseInsensitive(projectDir, file + ".txd"));
        }
    }
}

}  // namespace trovana
