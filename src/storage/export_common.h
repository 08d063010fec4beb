#pragma once
// What the documentation export and the PLC source export share: the device list, the maker's
// lines, export file names and the text form of the files.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace trovana {

class CTrovana3Doc;
class ModelAccess;

// A device list of the export commands: at most 75 entries, ended early by 255; the device is
// the low 8 bits of an entry.
std::vector<int> ExportDeviceList(std::span<const uint32_t> entries);
// The devices of the project (minimum to maximum device number, at most 75) as such a list.
std::vector<uint32_t> ProjectDeviceList(ModelAccess& m);
std::vector<uint32_t> ProjectDeviceList(CTrovana3Doc& doc);

// The maker's notice of the export headers (with the year 2004) and the PLC author short name:
// build settings.
std::string_view ExportNotice();
std::string_view SclAuthor();

// A table name as part of a file name: path separators become "_", and the name is written in
// the file system's encoding (UTF-8).
std::string ExportFileStem(std::string_view tableName);

// A path as console text (Windows-1252).
std::string PathText(const std::filesystem::path& path);

// The bytes of an export text file: every "\n" becomes "\r\n".
std::string WithCrlf(std::string_view text);

// A folder of the export beside the main project file (found regardless of letter case),
// created when missing; the result of the creation is not examined.
std::filesystem::path ExportFolder(const std::filesystem::path& base, const std::string& name);

}  // namespace trovana
