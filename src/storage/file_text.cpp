/*
 * Collects the text of a project file in one string and supplies the header lines. Put is the
 * place where line ends are converted; the calls return the object itself so that they can be
 * chained.
 */
#include "storage/file_text.h"

#include <charconv>

#include "platform/clock.h"
#include "text/format.h"

// TROVANA_FILE_MAKER, the maker's name in the notice line of the files, is a build setting.

namespace trovana {

FileText& FileText::Put(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t nl = text.find('\n', pos);
        // Text after the last "\n" is copied without a line end, so a line may be built from
        // several calls.
        if (nl == std::string_view::npos) {
            text_.append(text.substr(pos));
            break;
        }
        text_.append(text.substr(pos, nl - pos));
        text_.append("\r\n");
        pos = nl + 1;
    }
    return *this;
}

FileText& FileText::Number(int64_t value) {
    // The longest 64-bit value takes 20 characters, so the conversion cannot run out of room.
    // to_chars writes no terminating null; r.ptr marks the end.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    text_.append(buf, r.ptr);
    return *this;
}

FileText& FileText::Field(int64_t value) {
    text_.push_back('[');
    Number(value);
    text_.push_back(']');
    return *this;
}

FileText& FileText::Field(std::string_view text) {
    text_.push_back('[');
    // Appended as it is: unlike in Put, a "\n" in the text is not converted.
    text_.append(text);
    text_.push_back(']');
    return *this;
}

std::string SavedTimestamp() {
    const platform::LocalDateTime t = platform::NowLocal();
    return FormatText("%02d/%02d/%d %02d:%02d:%02d",
                      {t.day, t.month, t.year, t.hour, t.minute, t.second});
}

void PutCommonHeader(FileText& out) {
    out.Put("#Copyright (c) 2009 " TROVANA_FILE_MAKER "\n");
    out.Put("#Konfiguration VOK System\n");
    out.Put("#Saved: ").Put(SavedTimestamp()).Put("\n\n");
}

void PutSegmentTextHeader(FileText& out) {
    out.Put("#Copyright (c) 2008 " TROVANA_FILE_MAKER "\n");
    out.Put("#Saved: ").Put(SavedTimestamp()).Put("\n\n");
}

}  // namespace trovana
