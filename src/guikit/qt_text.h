#pragma once
// The one crossing between the core's Windows-1252 strings and Qt's QString.

#include <QString>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "text/format.h"

namespace trovana {

QString FromCp1252(std::string_view bytes);
// nullopt when the text holds a character the code page cannot represent.
std::optional<std::string> ToCp1252(const QString& text);
// For texts that must reach the core whatever they hold: unrepresentable characters become '?'.
std::string ToCp1252Lossy(const QString& text);

// File system paths are bytes of the system's encoding, not code page text.
QString FromPathBytes(const std::string& bytes);
std::string ToPathBytes(const QString& path);

// A text of the loaded language module, looked up now.
QString ModuleText(const char* exportName, uint32_t index);
QString ModuleText(const char* exportName);
QString ModuleRecordText(const char* exportName, size_t slots, size_t slot);
// A module template formatted with the checked formatter, then converted.
QString FormatModuleText(const char* exportName, uint32_t index,
                         std::initializer_list<FmtArg> args);

}  // namespace trovana
