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
        if (value <= kLimit) value = value * 10 + (text[i] - '0');
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

std::optional<int32_t> LineNumberOf(std::string_view line) {
    const size_t colon = line.find(':');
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
        open = line.find('[', begin);
    }
}

std::string LineFields::Text(size_t k) const {
    return Has(k) ? std::string(fields_[k]) : std::string("Error");
}

}  // namespace trovana
