/*
 * Decodes a vehicle record at fixed offsets into display strings: single fields go into an array
 * indexed by VehicleField, the list into rows of cells. Numbers of several bytes are read low byte
 * first, except the raw position, whose highest byte comes first and shares its upper bits with
 * status. The number of position bits therefore has to come from the caller, as it decides where
 * that byte is cut. Captions and placeholders come from one table with the same index as the
 * decoded fields.
 */
#include "comm/state_decode_vehicle.h"

#include "text/format.h"

namespace trovana {

namespace {

// The row position is the numeric value of VehicleField, so a new field needs its row at the same
// place here as in the enumeration.
constexpr std::array<StateFieldInfo, kVehicleFields> kFields{{
    {"Status", "VOK", "Status VOK", "00h"},
    {"Status", "FzA", "Status FzA", "00h"},
    {"Status", "FzB", "Status FzB", "00h"},
    {"Fahrzeug", "Nr", "Fahrzeug Nr", "000"},
    {"Fahrzeug", "Typ", "Fahrzeug Typ 1", "000"},
    {"Fahrzeug", "Typ", "Fahrzeug Typ 2", "000"},
    {"Raw", "", "Raw Byte 1", "00h"},
    {"Raw", "", "Raw Byte 2", "00h"},
    {"Raw", "", "Raw Byte 3", "00h"},
    {"Raw", "", "Raw Position", "00000"},
    {"Cmd", "1", "Cmd 1", "00h"},
    {"Cmd", "2", "Cmd 2", "00h"},
    {"Cmd", "Weg", "Cmd Weg", "00000"},
    {"Segment", "Akt", "Segment Akt", "00"},
    {"Segment", "(Pkt)", "Segment Akt Pkt", "(000)"},
    {"Segment", "Last", "Segment Last", "000"},
    {"Segment", "Ziel", "Segment Ziel", "000"},
    {"Segment", "(Pkt)", "Segment Ziel Pkt", "(000)"},
    {"Position", "Akt", "Position Akt", "00000"},
    {"Position", "Last", "Position Last", "00000"},
    {"Position", "First", "Position First", "00000"},
    {"Error", "Fz", "Error Fz", "000"},
    {"Error", "VOK", "Error VOK", "000"},
    {"TabMask", "Update", "TabMask Update", "00000000h"},
    {"TabMask", "Ok", "TabMask Ok", "00000000h"},
    {"TabMask", "New", "TabMask New", "00000000h"},
}};

uint16_t Word(std::span<const uint8_t> b, size_t at) {
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

uint32_t DoubleWord(std::span<const uint8_t> b, size_t at) {
    // Each byte is widened before it is shifted; as a plain int, a top byte of 0x80 or more would
    // be shifted into the sign bit.
    return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
           (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

std::string Hex(uint8_t v) {
    return FormatText("%02Xh", {v});
}

std::string Signed32(std::span<const uint8_t> b, size_t at) {
    // The step through int32_t keeps the sign where long has 64 bits: four bytes of 0xFF show as
    // -1, not 4294967295.
    return FormatText("%5ld", {static_cast<long>(static_cast<int32_t>(DoubleWord(b, at)))});
}

// The four bytes in the order they are stored, not as a number.
std::string Mask(std::span<const uint8_t> b, size_t at) {
    // Bytes 01 02 03 04 show as "01020304h", where DoubleWord would read them as 0x04030201.
    return FormatText("%02X%02X%02X%02Xh", {b[at], b[at + 1], b[at + 2], b[at + 3]});
}

// Four rows of 8 bytes fill bytes 40 to 71; the first table mask follows directly at 72.
constexpr size_t kListStart = 40;
constexpr size_t kListRowBytes = 8;

}  // namespace

const StateFieldInfo& VehicleFieldInfo(VehicleField field) {
    return kFields[static_cast<size_t>(field)];
}

// The two lower bytes already supply 16 bits, so the mask keeps the remaining positionBits - 16,
// for example 2 bits for 18. An unlisted count is treated like 20.
uint8_t PositionMask(unsigned positionBits) {
    switch (positionBits) {
        case 18:
            return 3;
        case 19:
            return 7;
        case 20:
            return 15;
        case 21:
            return 31;
        case 22:
            return 63;
        default:
            return 15;
    }
}

// With 18 position bits, the bytes 0xFE, 0x12, 0x34 give 0xFE AND 3 = 2, then 0x21234, which is
// 135732.
uint32_t DecodePosition(uint8_t high, uint8_t middle, uint8_t low, unsigned positionBits) {
    return (static_cast<uint32_t>(high & PositionMask(positionBits)) << 16) |
           (static_cast<uint32_t>(middle) << 8) | low;
}

VehicleStateTexts VehiclePlaceholders() {
    VehicleStateTexts t;
    for (size_t i = 0; i < kVehicleFields; ++i)
        t.fields[i] = kFields[i].placeholder;
    return t;
}

// The highest byte read is 83, the last of the third table mask, so the record must hold at least
// 84 bytes. The helpers do no range check of their own.
VehicleStateTexts DecodeVehicleState(std::span<const uint8_t, kVehicleStateBytes> state,
                                     unsigned positionBits) {
    const std::span<const uint8_t> b = state;
    VehicleStateTexts t;
    const auto set = [&t](VehicleField f, std::string text) {
        t.fields[static_cast<size_t>(f)] = std::move(text);
    };
    set(VehicleField::StatusVok, Hex(b[0]));
    set(VehicleField::Number, FormatText("%3d", {Word(b, 2)}));
    set(VehicleField::StatusFzA, Hex(b[4]));
    set(VehicleField::Raw1, Hex(b[5]));
    set(VehicleField::Raw2, Hex(b[6]));
    set(VehicleField::Raw3, Hex(b[7]));
    set(VehicleField::RawPosition,
        FormatText("%5ld",
                   {static_cast<unsigned long>(DecodePosition(b[5], b[6], b[7], positionBits))}));
    set(VehicleField::StatusFzB, Hex(b[8]));
    set(VehicleField::Cmd1, Hex(b[10]));
    set(VehicleField::Cmd2, Hex(b[11]));
    set(VehicleField::CmdWeg, FormatText("%5d", {Word(b, 12)}));
    set(VehicleField::SegmentAkt, FormatText("%2d", {b[14]}));
    set(VehicleField::SegmentLast, FormatText("%3d", {b[15]}));
    set(VehicleField::SegmentZiel, FormatText("%3d", {b[16]}));
    set(VehicleField::SegmentAktPoint, FormatText("(%4d)", {Word(b, 18)}));
    set(VehicleField::SegmentZielPoint, FormatText("(%4d)", {Word(b, 20)}));
    set(VehicleField::PositionAkt, Signed32(b, 22));
    set(VehicleField::PositionLast, Signed32(b, 26));
    set(VehicleField::PositionFirst, Signed32(b, 30));
    set(VehicleField::ErrorFz, FormatText("%03d", {b[34]}));
    set(VehicleField::ErrorVok, FormatText("%03d", {b[35]}));
    set(VehicleField::Type1, FormatText("%3d", {b[36]}));
    set(VehicleField::Type2, FormatText("%3d", {b[37]}));
    // Row 2 starts at 40 + 8 * 2 = 56. The cells follow the column order of the header; the fourth
    // byte is read as signed, so 0xFF shows as -1, while the third would show 255. The last four
    // bytes form one number, low byte first.
    for (size_t r = 0; r < kVehicleListRows; ++r) {
        const size_t at = kListStart + kListRowBytes * r;
        t.rows[r] = {Hex(b[at]), Hex(b[at + 1]), FormatText("%2d", {b[at + 2]}),
                     FormatText("%2d", {static_cast<int>(static_cast<int8_t>(b[at + 3]))}),
                     FormatText("%08X", {static_cast<unsigned long>(DoubleWord(b, at + 4))})};
    }
    set(VehicleField::TabMaskUpdate, Mask(b, 72));
    set(VehicleField::TabMaskOk, Mask(b, 76));
    set(VehicleField::TabMaskNew, Mask(b, 80));
    return t;
}

}  // namespace trovana
