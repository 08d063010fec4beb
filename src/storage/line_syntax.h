#pragma once
// The line syntax of the project files: "<number>:[field][field]...". Every line is untrusted:
// readers never look outside it, whatever its length or content.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace trovana {

// Decimal value of a leading number as the C runtime's atoi reads it (blanks, an optional sign,
// digits; 0 when there are none), saturated to the 32-bit range instead of overflowing.
int32_t ReadDecimal(std::string_view text);

// The line number: the text before the first ':' when that colon is among the first five
// characters; nullopt for any other line (header, comments, empty lines).
std::optional<int32_t> LineNumberOf(std::string_view line);

// The fields of one line. Field k is the text after the (k+1)-th '[' up to the next ']' (or the
// end of the line when no ']' follows).
class LineFields {
  public:
    static constexpr size_t kMaxFields = 80;

    explicit LineFields(std::string_view line, size_t wanted = kMaxFields);
    size_t Count() const { return count_; }
    bool Has(size_t k) const { return k < count_; }
    std::string_view Raw(size_t k) const { return Has(k) ? fields_[k] : std::string_view(); }
    // -1 when the line has no such field, 0 when it is empty.
    int32_t Number(size_t k) const { return Has(k) ? ReadDecimal(fields_[k]) : -1; }
    // "Error" when the line has no such field.
    std::string Text(size_t k) const;

  private:
    std::array<std::string_view, kMaxFields> fields_{};
    size_t count_ = 0;
};

// Whether a field holds a decimal number (an optional sign and digits, blanks around them) and
// nothing else; and whether that number lies within [low, high].
bool IsDecimal(std::string_view field);
bool IsDecimalIn(std::string_view field, int64_t low, int64_t high);
// A line every reader skips by design: empty, blank or a "#" comment.
bool IsSkippedLine(std::string_view line);
// Whether the content stops inside its last line (no line end after it): the file was cut.
bool EndsInsideLine(std::string_view content);
// At most 20 characters of untrusted text for a message, control bytes shown as '?'.
std::string ShownText(std::string_view text);

// Calls visit(line) for every line of a file's content; accepts CRLF and LF line ends.
template <typename Visit>
void ForEachLine(std::string_view content, Visit visit) {
    size_t pos = 0;
    while (pos < content.size()) {
        size_t end = content.find('\n', pos);
        const size_t next = end == std::string_view::npos ? content.size() : end + 1;
        if (end == std::string_view::npos) end = content.size();
        std::string_view line = content.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        visit(line);
        pos = next;
    }
}

}  // namespace trovana
