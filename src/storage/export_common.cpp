#include "storage/export_common.h"

#include <system_error>

#include "model/document.h"
#include "platform/files.h"
#include "text/format.h"
#include "text/win1252.h"

#ifndef TROVANA_EXPORT_NOTICE
#error "TROVANA_EXPORT_NOTICE must give the maker's notice of the export headers"
#endif
#ifndef TROVANA_SCL_AUTHOR
#error "TROVANA_SCL_AUTHOR must give the author short name of the PLC data blocks"
#endif
// sizeof counts the terminating null, hence the minus 1.
static_assert(sizeof(TROVANA_SCL_AUTHOR) - 1 <= 8, "the PLC author name has at most 8 characters");

namespace trovana {

std::vector<int> ExportDeviceList(std::span<const uint32_t> entries) {
    std::vector<int> devices;
    for (size_t i = 0; i < entries.size() && i < kMaxDevices; ++i) {
        // The end mark is compared with the whole entry, before the mask: 255 ends the list, while
        // 0x1FF does not and gives device 255.
        if (entries[i] == 255) break;
        devices.push_back(static_cast<int>(entries[i] & 0xFF));
    }
    return devices;
}

std::vector<uint32_t> ProjectDeviceList(ModelAccess& m) {
    std::vector<uint32_t> list;
    for (int d = std::max<int>(m.glob().minDevice, 1); d <= m.glob().DeviceLoopMax(); ++d)
        list.push_back(static_cast<uint32_t>(d));
    return list;
}

std::vector<uint32_t> ProjectDeviceList(CTrovana3Doc& doc) {
    auto m = doc.LockModel();
    return ProjectDeviceList(m);
}

std::string_view ExportNotice() {
    return TROVANA_EXPORT_NOTICE;
}

std::string_view SclAuthor() {
    return TROVANA_SCL_AUTHOR;
}

std::string ExportFileStem(std::string_view tableName) {
    std::string name(tableName);
    for (char& c : name) {
        // Replaced so that a table name cannot reach into another folder.
        if (c == '/' || c == '\\') c = '_';
    }
    return Win1252ToUtf8(name);
}

std::string PathText(const std::filesystem::path& path) {
    // A path with no Windows-1252 form is shown unconverted.
    return Utf8ToWin1252(path.string()).value_or(path.string());
}

std::string WithCrlf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
        // Expects bare "\n"; an existing "\r\n" would become "\r\r\n".
        if (c == '\n') out.push_back('\r');
        out.push_back(c);
    }
    return out;
}

std::filesystem::path ExportFolder(const std::filesystem::path& base, const std::string& name) {
    const auto folder = platform::ResolveCaseInsensitive(base, name);
    // With an error code the call does not throw; a folder that could not be made shows up when a
    // file in it is opened.
    std::error_code ec;
    std::filesystem::create_directory(folder, ec);
    return folder;
}

}  // namespace trovana
