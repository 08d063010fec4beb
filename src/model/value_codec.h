#pragma once
// Values of a table as the parameter table editor shows and reads them, by value type: one,
// two or three bytes per value in the type's byte order, signed or not, in decimal or
// hexadecimal text.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace trovana {

// Bytes one value takes: 1 for the types 1, 2, 3 and 12, 2 for 4..7, 3 for 8..11; 0 for a type
// without values.
int ValueWidth(uint8_t type);
bool IsSignedValueType(uint8_t type);

// The text of one value from its bytes (at least ValueWidth of them).
std::string ValueText(uint8_t type, std::span<const uint8_t> bytes, bool hex);
// The value texts of a table's data, one per whole value.
std::vector<std::string> ValueTexts(uint8_t type, std::span<const uint8_t> data, bool hex);

// The switch of the display mode for one cell: a hexadecimal cell read and shown in decimal
// (signed types sign-extended), or a decimal cell shown in hexadecimal (signed types reduced to
// their width).
std::string HexToDecimalText(uint8_t type, std::string_view text);
std::string DecimalToHexText(uint8_t type, std::string_view text);

// The value a cell stands for, read as the mode shows it.
uint32_t CellValue(uint8_t type, std::string_view text, bool hex);
// Stores a value into the bytes of its row in the type's byte order; bits beyond its width are
// dropped.
void StoreValue(uint8_t type, uint32_t value, std::span<uint8_t> bytes);
// A cell's text as its value is stored: read as the mode shows it, reduced to the type's width
// and shown again (70000 in a two-byte cell is 4464, "12a" is 12). A type without values keeps
// the text.
std::string StoredValueText(uint8_t type, std::string_view text, bool hex);
// Writes the cells back into the data, row by row while the data has room for a whole value.
void WriteValueTexts(uint8_t type, const std::vector<std::string>& texts, bool hex,
                     std::span<uint8_t> data);

// A typed decimal number as the C runtime's atol reads it (blanks, sign, digits), saturated to
// the 32-bit range.
int32_t ReadDecimalText(std::string_view text);
// A typed hexadecimal number: an optional "0x", then the hexadecimal digits up to the first other
// character, accumulated in 32 bits with wrap-around.
uint32_t ReadHexText(std::string_view text);

}  // namespace trovana
