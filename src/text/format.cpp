/*
 * Expands C-style templates from a list of typed arguments. FormatText scans the template once,
 * copies plain text and collects flags and width for each conversion; Convert then turns the next
 * argument into text and Pad brings it to the width. Arguments are used strictly in order, and a
 * mismatch between template and arguments shortens the output instead of failing.
 */
#include "text/format.h"

#include <algorithm>
#include <vector>

namespace trovana {

namespace {

struct Conversion {
    bool left = false;
    bool zero = false;
    size_t width = 0;
};

void Pad(std::string& out, std::string_view body, const Conversion& s, bool numeric) {
    // The width is a minimum; longer text is never cut.
    if (body.size() >= s.width) {
        out += body;
        return;
    }
    const size_t fill = s.width - body.size();
    // Tested before the zero flag, so '-' wins when both are given.
    if (s.left) {
        out += body;
        out.append(fill, ' ');
    } else if (s.zero && numeric) {
        // Zeros go after a sign.
        size_t signLen = (!body.empty() && body[0] == '-') ? 1 : 0;
        // With "%05d", -42 becomes "-0042". The sign counts towards the width.
        out += body.substr(0, signLen);
        out.append(fill, '0');
        out += body.substr(signLen);
    } else {
        out.append(fill, ' ');
        out += body;
    }
}

// Values are 32-bit on the devices' and the templates' side: %d/%ld signed, %u/%lu/%x unsigned.
uint32_t As32(const FmtArg& a) {
    const auto& v = a.Value();
    // Keeps the low 32 bits, so -1 prints as 4294967295 with %u and as ffffffff with %x.
    if (const auto* i = std::get_if<int64_t>(&v)) return static_cast<uint32_t>(*i);
    if (const auto* u = std::get_if<uint64_t>(&v)) return static_cast<uint32_t>(*u);
    return 0;
}

std::string Hex(uint32_t v, bool upper) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string s;
    // The body runs at least once, so 0 gives "0" and not an empty string.
    do {
        s.insert(s.begin(), digits[v & 0xF]);
        v >>= 4;
    } while (v != 0);
    return s;
}

std::string Convert(char conv, const FmtArg& a) {
    const auto& v = a.Value();
    // %s also accepts numbers and prints them with all 64 bits, while the numeric conversions cut
    // them to 32.
    if (conv == 's') {
        if (const auto* s = std::get_if<std::string_view>(&v)) return std::string(*s);
        if (const auto* i = std::get_if<int64_t>(&v)) return std::to_string(*i);
        return std::to_string(std::get<uint64_t>(v));
    }
    // A text under a numeric conversion gives nothing, but its argument is used up and the width
    // is still filled.
    if (std::holds_alternative<std::string_view>(v)) return {};
    const uint32_t bits = As32(a);
    switch (conv) {
        case 'd':
            return std::to_string(static_cast<int32_t>(bits));
        case 'u':
            return std::to_string(bits);
        case 'x':
            return Hex(bits, false);
        case 'X':
            return Hex(bits, true);
        default:
            return {};
    }
}

}  // namespace

std::string FormatText(std::string_view t, std::initializer_list<FmtArg> argList) {
    const std::vector<FmtArg> args(argList);
    size_t next = 0;
    std::string out;
    out.reserve(t.size() + 16);
    size_t i = 0;
    while (i < t.size()) {
        if (t[i] != '%') {
            out += t[i++];
            continue;
        }
        const size_t start = i++;
        if (i < t.size() && t[i] == '%') {
            out += '%';
            ++i;
            continue;
        }
        Conversion s;
        while (i < t.size() && (t[i] == '-' || t[i] == '0')) {
            (t[i] == '-' ? s.left : s.zero) = true;
            ++i;
        }
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
            // The cap keeps a long run of digits from overflowing the width or asking for a huge
            // fill.
            s.width = std::min<size_t>(s.width * 10 + static_cast<size_t>(t[i] - '0'), 1000);
            ++i;
        }
        if (i < t.size() && t[i] == 'l') ++i;
        if (i >= t.size()) {
            // Cut off before its letter: the value prints as unsigned decimal.
            if (next < args.size()) Pad(out, Convert('u', args[next++]), s, true);
            break;
        }
        const char conv = t[i];
        if (conv != 'd' && conv != 'u' && conv != 'x' && conv != 'X' && conv != 's') {
            // No argument is consumed, so "%5q" comes out unchanged and the next conversion gets
            // the argument.
            out.append(t.substr(start, i - start));  // unknown: literal, the letter follows as text
            continue;
        }
        ++i;
        if (next >= args.size()) continue;  // no argument: nothing printed
        Pad(out, Convert(conv, args[next++]), s, conv != 's');
    }
    return out;
}

}  // namespace trovana
