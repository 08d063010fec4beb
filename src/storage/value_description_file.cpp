/*
 * Reads and writes the text file that describes the values of one table, under a name built from
 * the catalogue key. Reading walks through the lines with a small state machine: header, type
 * code, count, texts. Writing puts out the same parts in the same order, so a change to the layout
 * has to be made in both.
 */
#include "storage/value_description_file.h"

#include "storage/file_text.h"
#include "storage/line_syntax.h"
#include "storage/project_paths.h"
#include "text/format.h"

namespace trovana {

namespace {
constexpr int32_t kMaxDescriptions = 255;
}  // namespace

std::string ValueDescriptionFileName(const CatalogueKey& key) {
    return FormatText("%02d_%02d_%02d.txd", {key.device, key.table, key.vehicleType});
}

std::optional<std::vector<std::string>> ReadValueDescriptions(const std::filesystem::path& dir,
                                                              const CatalogueKey& key,
                                                              unsigned typeCode) {
    const auto content = ReadProjectFile(FindProjectFile(dir, ValueDescriptionFileName(key)));
    if (!content) return std::nullopt;
    enum class Part { Header, Type, Count, Texts } part = Part::Header;
    bool accepted = false;
    int32_t count = 0;
    std::vector<std::string> texts;
    ForEachLine(*content, [&](std::string_view line) {
        switch (part) {
            case Part::Header:
                // The header ends with the first line that is not a comment; it is not used.
                if (!line.empty() && (line[0] == ' ' || line[0] == '#')) return;
                part = Part::Type;
                return;
            case Part::Type:
                // On a foreign type code the reader goes straight to the last state with accepted
                // still false, so the remaining lines are ignored.
                if (ReadDecimal(line) != static_cast<int32_t>(typeCode)) {
                    part = Part::Texts;
                    count = -1;
                    return;
                }
                part = Part::Count;
                return;
            case Part::Count:
                count = ReadDecimal(line);
                accepted = count >= 0 && count <= kMaxDescriptions;
                part = Part::Texts;
                return;
            case Part::Texts:
                // Lines beyond the count are dropped. Fewer lines than the count are no error; the
                // result is then simply shorter.
                if (accepted && static_cast<int32_t>(texts.size()) < count)
                    texts.emplace_back(line);
                return;
        }
    });
    // This also covers a file that ends before its count line.
    if (!accepted) return std::nullopt;
    return texts;
}

bool WriteValueDescriptions(const std::filesystem::path& dir, const CatalogueKey& key,
                            unsigned typeCode, unsigned length,
                            const std::vector<std::string>& descriptions) {
    FileText out;
    PutCommonHeader(out);
    out.Number(typeCode).End();
    out.Number(length).End();
    for (const std::string& text : descriptions) {
        // Texts belong to values by position, so the list is cut at the first gap instead of
        // closing it up.
        if (text.empty()) break;
        out.Put(text).End();
    }
    return WriteProjectFile(FindProjectFile(dir, ValueDescriptionFileName(key)), out.Bytes());
}

}  // namespace trovana
