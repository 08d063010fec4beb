/*
 * Splits project file lines into a number and bracketed fields, and turns fields into values. A
 * reader asks LineNumberOf for the number first and then builds LineFields on the same line; the
 * fields are views, so the line's bytes must outlive them. ReadDecimal always yields some value,
 * while IsDecimal is the strict test for readers that want to report bad text.
 */
#include "storage/line_syntax.h"

#include <limits>

namespace trovana {

int32_t ReadDecimal(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Accumulate the magnitude in 64 bits and stop growing once it is past the 32-bit range.
    constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Further digits are consumed but no longer added, so value stays below about 21.5 billion
        // and cannot overflow.
        if (value <= kLimit) value = value * 10 + (text[i] - '0');
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

std::optional<int32_t> LineNumberOf(std::string_view line) {
    const size_t colon = line.find(':');
    // The colon may be at index 4 at most, leaving four characters for the number. The header's
    // "#Saved:" has it at index 6 and is turned away.
    if (colon == std::string_view::npos || colon >= 5) return std::nullopt;
    return ReadDecimal(line.substr(0, colon));
}

LineFields::LineFields(std::string_view line, size_t wanted) {
    if (wanted > kMaxFields) wanted = kMaxFields;
    size_t open = line.find('[');
    while (count_ < wanted && open != std::string_view::npos) {
        const size_t begin = open + 1;
        size_t close = line.find(']', begin);
        if (close == std::string_view::npos) close = line.size();
        fields_[count_++] = line.substr(begin, close - begin);
        // The search goes on from the start of this field, not its end, so "[a[b]" gives "a[b" and
        // then "b".
        open = line.find('[', begin);
    }
}

bool IsDecimal(std::string_view field) {
    size_t i = 0;
    while (i < field.size() && field[i] == ' ')
        ++i;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) ++i;
    const size_t digits = i;
    while (i < field.size() && field[i] >= '0' && field[i] <= '9')
        ++i;
    // No digit was found: an empty field, blanks alone or a lone sign.
    if (i == digits) return false;
    while (i < field.size() && field[i] == ' ')
        ++i;
    return i == field.size();
}

bool IsDecimalIn(std::string_view field, int64_t low, int64_t high) {
    if (!IsDecimal(field)) return false;
    const int32_t v = ReadDecimal(field);
    return v >= low && v <= high;
}

bool IsSkippedLine(std::string_view line) {
    for (char c : line) {
        if (c == '#') return true;
        if (c != ' ' && c != '\t') return false;
    }
    return true;
}

bool EndsInsideLine(std::string_view content) {
    return !content.empty() && content.back() != '\n';
}

std::string ShownText(std::string_view text) {
    std::string out;
    for (char c : text.substr(0, 20)) {
        const auto u = static_cast<unsigned char>(c);
        out.push_back(u < 0x20 || u == 0x7F ? '?' : c);
    }
    if (text.size() > 20) out += "...";
    return out;
}

std::string LineFields::Text(size_t k) const {
    return Has(k) ? std::string(fields_[k]) : std::string("Error");
}

}  // namespace trovana
