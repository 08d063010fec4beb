/*
 * Turns typed hexadecimal digits into a number, from the right and with a growing weight: "5A"
 * gives 10 + 5 * 16 = 90.
 */
#include "text/hex_status.h"

#include <optional>

namespace trovana {
namespace {

std::optional<uint32_t> HexDigit(char c) {
    if (c >= '0' && c <= '9') return static_cast<uint32_t>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<uint32_t>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f') return static_cast<uint32_t>(c - 'a' + 10);
    return std::nullopt;
}

}  // namespace

uint32_t ReadHexStatus(std::string_view text) {
    if (text.size() > 1 && text.back() == 'h') text.remove_suffix(1);
    uint32_t value = 0;
    uint32_t weight = 1;
    for (auto it = text.rbegin(); it != text.rend(); ++it) {
        const auto digit = HexDigit(*it);
        if (!digit) continue;
        value += *digit * weight;  // unsigned: wraps
        // After eight digits the weight has wrapped to 0, so digits further left add nothing.
        weight *= 16;
    }
    return value;
}

}  // namespace trovana
