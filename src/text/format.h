#pragma once
// The one formatter for texts with C-style conversions (module templates and fixed texts).
// It knows only %d %u %ld %lu %x %X %s %%, the flags '-' and '0' and a width, and takes typed
// arguments, so a broken or foreign template can never read past its arguments.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace trovana {

class FmtArg {
  public:
    FmtArg(int v) : v_(static_cast<int64_t>(v)) {}
    FmtArg(long v) : v_(static_cast<int64_t>(v)) {}
    FmtArg(long long v) : v_(static_cast<int64_t>(v)) {}
    FmtArg(unsigned v) : v_(static_cast<uint64_t>(v)) {}
    FmtArg(unsigned long v) : v_(static_cast<uint64_t>(v)) {}
    FmtArg(unsigned long long v) : v_(static_cast<uint64_t>(v)) {}
    FmtArg(uint8_t v) : v_(static_cast<uint64_t>(v)) {}
    FmtArg(uint16_t v) : v_(static_cast<uint64_t>(v)) {}
    FmtArg(const char* s) : v_(std::string_view(s ? s : "")) {}
    FmtArg(std::string_view s) : v_(s) {}
    FmtArg(const std::string& s) : v_(std::string_view(s)) {}

    const std::variant<int64_t, uint64_t, std::string_view>& Value() const { return v_; }

  private:
    std::variant<int64_t, uint64_t, std::string_view> v_;
};

// Conversions beyond the arguments print nothing; extra arguments are ignored; a conversion cut
// off by the end of the template prints its value as unsigned decimal of the given width.
std::string FormatText(std::string_view tmpl, std::initializer_list<FmtArg> args);

}  // namespace trovana
