/*
 * Turns a 10-byte event record into one line of text. The code in byte 0 selects a list of values,
 * ValueOf pulls these from the record, and they fill the text template of the same code.
 * LogRecordLine then puts the code, time stamp, time text and byte 7 around that description. The
 * lists and the templates belong together: a changed order or number of values needs a matching
 * template.
 */
#include "comm/log_records.h"

#include <array>
#include <initializer_list>

#include "text/format.h"
#include "text/text_source.h"

namespace trovana {

namespace {

// The values each event fills in after its name.
enum class V : uint8_t { N, B1, B2, B3, P, R, NHigh, NLow };

// The values stand in the order the template receives them, which need not be their order in the
// record.
struct EventValues {
    uint8_t code;
    std::initializer_list<V> values;
};

// Returns the address of one static list, by which LogRecordDescription recognises an unknown
// code.
const std::initializer_list<V>* UnknownValues() {
    using enum V;
    static const std::initializer_list<V> kUnknown = {N, B3, B2, B1};
    return &kUnknown;
}

// A table row comes first, then the empty list for the remaining codes from 250 up, then the
// unknown list. So 253 yields one value, 254 yields none and 13 is unknown.
const std::initializer_list<V>* ValuesOf(uint8_t code) {
    using enum V;
    // Must stay static: pointers to the lists leave this function, and an initializer_list does
    // not own its elements.
    static const EventValues kEvents[] = {
        {1, {N, B3, B2}},
        {2, {N, B3, B2}},
        {3, {N}},
        {4, {N}},
        {5, {N}},
        {6, {N, B3, B2, B1}},
        {7, {N, B3, B2, B1}},
        {8, {N, B3, B2, B1}},
        {9, {N, B3, B2, B1}},
        {10, {N, B2, B1}},
        {11, {N, P}},
        {12, {N, B2}},
        {16, {N, B3}},
        {17, {N, B3}},
        {18, {N, B3}},
        {19, {N, B3}},
        {32, {N, B2, B1}},
        {33, {N, B2, B1}},
        {34, {N, B2, B1}},
        {35, {N, B3, B1}},
        {36, {N, B3, B1}},
        {37, {N, B3, B1}},
        {40, {N, B3}},
        {41, {N, B3}},
        {42, {N, P}},
        {43, {N, P}},
        {44, {N, B1, B2}},
        {46, {N, B2, B1, B3}},
        {47, {N}},
        {48, {N, B3, B1}},
        {49, {N, B3, B1}},
        {50, {N, B3, B2, B1}},
        {51, {B3, B2, B1, NHigh, NLow}},
        {253, {R}},
    };
    static const std::initializer_list<V> kNameOnly = {};
    for (const auto& e : kEvents) {
        if (e.code == code) return &e.values;
    }
    // Has to follow the search, or 253 would lose its value.
    if (code >= 250) return &kNameOnly;
    return UnknownValues();
}

// Values of several bytes are stored low byte first. Bytes 1 to 3 of 0x10, 0x20, 0x30 make P
// 0x302010 and R 0x2010; bytes 8 and 9 of 0x34, 0x12 make N 0x1234, NHigh 0x12 and NLow 0x34.
uint32_t ValueOf(V v, std::span<const uint8_t, kLogRecordBytes> r) {
    const uint32_t n = r[8] | uint32_t{r[9]} << 8;
    switch (v) {
        case V::N:
            return n;
        case V::B1:
            return r[1];
        case V::B2:
            return r[2];
        case V::B3:
            return r[3];
        case V::P:
            return r[1] | uint32_t{r[2]} << 8 | uint32_t{r[3]} << 16;
        case V::R:
            return r[1] | uint32_t{r[2]} << 8;
        case V::NHigh:
            return n >> 8;
        case V::NLow:
            return n & 0xFF;
    }
    return 0;
}

}  // namespace

std::string LogTimeText(const platform::LocalDateTime& t) {
    return FormatText("%02d-%02d-%d %02d:%02d:%02d.%03d",
                      {t.day, t.month, t.year, t.hour, t.minute, t.second, t.millisecond});
}

std::string LogDateText(const platform::LocalDateTime& t) {
    return FormatText("%02d/%02d/%d %02d:%02d:%02d",
                      {t.day, t.month, t.year, t.hour, t.minute, t.second});
}

std::string LogRecordDescription(std::span<const uint8_t, kLogRecordBytes> record) {
    const uint8_t code = record[0];
    const auto* values = ValuesOf(code);
    // Codes without an event of their own carry a fixed name.
    const std::string name =
        values == UnknownValues() ? "Unknown:" : Texts().Text("GetTextVokLogPar", code);
    // Name-only events end here, before a template is looked up.
    if (values->size() == 0) return name;
    // Five is the length of the longest list, that of code 51. A longer one needs a larger array
    // and another case below.
    std::array<uint32_t, 5> v{};
    size_t count = 0;
    for (V which : *values)
        v[count++] = ValueOf(which, record);
    const char* tmpl = Texts().Text("GetTextVokLogAuswert", code);
    // Each count needs its own braced argument list, with the name in front; the default serves
    // five values.
    switch (count) {
        case 1:
            return FormatText(tmpl, {name, v[0]});
        case 2:
            return FormatText(tmpl, {name, v[0], v[1]});
        case 3:
            return FormatText(tmpl, {name, v[0], v[1], v[2]});
        case 4:
            return FormatText(tmpl, {name, v[0], v[1], v[2], v[3]});
        default:
            return FormatText(tmpl, {name, v[0], v[1], v[2], v[3], v[4]});
    }
}

std::string LogRecordLine(std::span<const uint8_t, kLogRecordBytes> record,
                          const std::string& timeText) {
    // Three bytes, low byte first: 0x10, 0x27, 0x00 give 10000.
    const uint32_t stamp = record[4] | uint32_t{record[5]} << 8 | uint32_t{record[6]} << 16;
    // Code 254 prints CP 0 whatever byte 7 holds.
    const unsigned cp = record[0] == 254 ? 0u : record[7];
    return FormatText("K %02Xh T %6lu %s %s CP %u\n",
                      {unsigned{record[0]}, stamp, timeText, LogRecordDescription(record), cp});
}

}  // namespace trovana
