/*
 * Reads the chosen entries out of the main project file and rewrites them at its end. Reading
 * collects them from prefixed lines anywhere in the content, while writing cuts the content at the
 * first such line and appends one line for each item.
 */
#include "storage/sync_choice.h"

#include "platform/files.h"

namespace trovana {

namespace {

// Offset of the first SYNUP line, or npos.
size_t FirstChoiceLine(std::string_view content) {
    size_t pos = 0;
    while (pos < content.size()) {
        if (content.substr(pos, kSyncChoicePrefix.size()) == kSyncChoicePrefix) return pos;
        const size_t nl = content.find('\n', pos);
        if (nl == std::string_view::npos) break;
        pos = nl + 1;
    }
    return std::string_view::npos;
}

}  // namespace

std::vector<std::string> ReadSyncChoice(const std::filesystem::path& mainFile) {
    std::vector<std::string> items;
    const auto content = platform::ReadWholeFile(mainFile);
    if (!content) return items;
    std::string_view rest(*content);
    while (!rest.empty()) {
        const size_t nl = rest.find('\n');
        std::string_view line = rest.substr(0, nl);
        rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
        if (line.substr(0, kSyncChoicePrefix.size()) != kSyncChoicePrefix) continue;
        line.remove_prefix(kSyncChoicePrefix.size());
        // "SYNUP VOK[5]" followed by "\r" gives "5", as the "\r" lies behind the bracket. Without
        // a ']' the rest of the line is taken.
        const size_t close = line.find(']');
        items.emplace_back(line.substr(0, close));
    }
    return items;
}

std::string WithSyncChoice(std::string_view content, const std::vector<std::string>& items) {
    const size_t first = FirstChoiceLine(content);
    // With no SYNUP line first is npos, and substr then keeps the whole content.
    std::string out(content.substr(0, first));
    // Without this the first entry would join an unfinished last line and no longer start with the
    // prefix.
    if (!out.empty() && out.back() != '\n') out += "\r\n";
    for (const auto& item : items) {
        out += kSyncChoicePrefix;
        out += item;
        out += "]\r\n";
    }
    return out;
}

bool WriteSyncChoice(const std::filesystem::path& mainFile, const std::vector<std::string>& items) {
    const auto content = platform::ReadWholeFile(mainFile);
    if (!content) return false;
    return platform::ReplaceFile(mainFile, WithSyncChoice(*content, items));
}

}  // namespace trovana
