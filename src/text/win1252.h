#pragma once
// Windows-1252, the code page of project files, module texts and console lines.

#include <optional>
#include <string>
#include <string_view>

namespace trovana {

// Every byte maps to one code point; the five bytes 1252 leaves undefined map to U+0081 etc.
// so that every byte round-trips.
std::string Win1252ToUtf8(std::string_view bytes);
// nullopt when the text holds a character 1252 cannot represent, or is not valid UTF-8.
std::optional<std::string> Utf8ToWin1252(std::string_view utf8);
char32_t Win1252CodePoint(unsigned char byte);

}  // namespace trovana
