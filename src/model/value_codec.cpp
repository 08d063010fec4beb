#include "model/value_codec.h"

#include <array>

#include <algorithm>
#include <climits>

#include "text/format.h"

namespace trovana {

namespace {

uint32_t Mask(int width) {
    // Shifting a 32-bit number by 32 is undefined, so width 4 is answered apart. Width 2 gives
    // 0xFFFF.
    return width >= 4 ? 0xFFFFFFFFu : (1u << (8 * width)) - 1u;
}

// A value of `width` bytes as a signed number.
int32_t SignExtend(uint32_t value, int width) {
    const uint32_t mask = Mask(width);
    const uint32_t sign = (mask >> 1) + 1;
    value &= mask;
    // Flipping the sign bit and subtracting it again extends the sign without a branch. With width
    // 2, 0xFFFE becomes 0x7FFE, and less 0x8000 that is -2; 0x0005 becomes 0x8005 and returns to
    // 5.
    return static_cast<int32_t>((value ^ sign) - sign);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string Hex(uint32_t value) {
    // Two digits are the minimum, not the limit: 5 gives 0x05 and 0x1234 stays whole. ValueText
    // pads to the value's width instead.
    return FormatText("0x%02X", {value});
}

}  // namespace

int ValueWidth(uint8_t type) {
    if (type == 1 || type == 2 || type == 3 || type == 12) return 1;
    if (type >= 4 && type <= 7) return 2;
    if (type >= 8 && type <= 11) return 3;
    return 0;
}

bool IsSignedValueType(uint8_t type) {
    return type == 3 || type == 5 || type == 7 || type == 9 || type == 11;
}

std::string ValueText(uint8_t type, std::span<const uint8_t> b, bool hex) {
    const int width = ValueWidth(type);
    if (width == 0 || b.size() < static_cast<size_t>(width)) return {};
    uint32_t v = 0;
    switch (type) {
        case 4:
        case 5:
            v = static_cast<uint32_t>(b[0] << 8 | b[1]);
            break;
        case 6:
        case 7:
            v = static_cast<uint32_t>(b[1] << 8 | b[0]);
            break;
        case 8:
        case 9:
            v = static_cast<uint32_t>(b[0] << 16 | b[1] << 8 | b[2]);
            break;
        case 10:
        case 11:
            v = static_cast<uint32_t>(b[2] << 16 | b[1] << 8 | b[0]);
            break;
        default:
            v = b[0];
            break;
    }
    // Hexadecimal shows every byte of the value, most significant first.
    if (hex) return FormatText(width == 1 ? "0x%02X" : width == 2 ? "0x%04X" : "0x%06X", {v});
    if (IsSignedValueType(type)) return FormatText("%d", {SignExtend(v, width)});
    return FormatText("%d", {v});
}

std::vector<std::string> ValueTexts(uint8_t type, std::span<const uint8_t> data, bool hex) {
    std::vector<std::string> texts;
    const auto width = static_cast<size_t>(ValueWidth(type));
    if (width == 0) return texts;
    // Bytes left over at the end get no text: 7 bytes of a two-byte type give 3 texts.
    for (size_t i = 0; i + width <= data.size(); i += width)
        texts.push_back(ValueText(type, data.subspan(i, width), hex));
    return texts;
}

std::string HexToDecimalText(uint8_t type, std::string_view text) {
    const uint32_t v = ReadHexText(text);
    if (IsSignedValueType(type)) return FormatText("%d", {SignExtend(v, ValueWidth(type))});
    // Unsigned types are not cut to their width here: for type 2, 0x1FF gives 511.
    return FormatText("%d", {static_cast<int32_t>(v)});
}

std::string DecimalToHexText(uint8_t type, std::string_view text) {
    auto v = static_cast<uint32_t>(ReadDecimalText(text));
    // Without the mask a negative number would show all 32 bits: -1 in type 5 gives 0xFFFF, not
    // 0xFFFFFFFF.
    if (IsSignedValueType(type)) v &= Mask(ValueWidth(type));
    return Hex(v);
}

uint32_t CellValue(uint8_t type, std::string_view text, bool hex) {
    (void)type;  // the stored bytes are the same with or without the sign
    return hex ? ReadHexText(text) : static_cast<uint32_t>(ReadDecimalText(text));
}

void StoreValue(uint8_t type, uint32_t v, std::span<uint8_t> b) {
    const int width = ValueWidth(type);
    if (width == 0 || b.size() < static_cast<size_t>(width)) return;
    // Byte k counts from the least significant end. For 0x123456 type 8 stores 12 34 56 and type
    // 10 stores 56 34 12.
    auto byte = [v](int k) { return static_cast<uint8_t>(v >> (8 * k)); };
    switch (type) {
        case 4:
        case 5:
            b[0] = byte(1), b[1] = byte(0);
            break;
        case 6:
        case 7:
            b[0] = byte(0), b[1] = byte(1);
            break;
        case 8:
        case 9:
            b[0] = byte(2), b[1] = byte(1), b[2] = byte(0);
            break;
        case 10:
        case 11:
            b[0] = byte(0), b[1] = byte(1), b[2] = byte(2);
            break;
        default:
            b[0] = byte(0);
            break;
    }
}

void WriteValueTexts(uint8_t type, const std::vector<std::string>& texts, bool hex,
                     std::span<uint8_t> data) {
    const auto width = static_cast<size_t>(ValueWidth(type));
    if (width == 0) return;
    // Texts beyond the data are ignored, and data beyond the last text keep their bytes.
    for (size_t row = 0; row < texts.size() && (row + 1) * width <= data.size(); ++row)
        StoreValue(type, CellValue(type, texts[row], hex), data.subspan(row * width, width));
}

int32_t ReadDecimalText(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    int64_t v = 0;
    // Capping at every digit keeps a long input from overflowing 64 bits. The cap is one above
    // INT_MAX so that -2147483648 can still be reached; the clamp below brings the positive case
    // back to 2147483647.
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
        v = std::min<int64_t>(v * 10 + (s[i] - '0'), int64_t{INT_MAX} + 1);
    v = negative ? -v : v;
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

uint32_t ReadHexText(std::string_view s) {
    if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) s.remove_prefix(2);
    uint32_t v = 0;
    for (char c : s) {
        const int d = HexDigit(c);
        if (d < 0) break;
        // After eight digits the oldest ones are shifted out: 123456789 gives 0x23456789. Text
        // without a leading digit gives 0.
        v = v << 4 | static_cast<uint32_t>(d);
    }
    return v;
}

std::string StoredValueText(uint8_t type, std::string_view text, bool hex) {
    if (ValueWidth(type) == 0) return std::string(text);
    std::array<uint8_t, 3> bytes{};
    StoreValue(type, CellValue(type, text, hex), bytes);
    return ValueText(type, bytes, hex);
}

}  // namespace trovana
