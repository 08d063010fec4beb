/*
 * Turns a power module record into display strings held in an array indexed by ModuleField, and
 * serves captions and placeholders from one table with the same index. Placeholders and decoded
 * values come back in the same structure, so a view can replace one by the other position by
 * position. The two byte runs take their lengths from the record itself.
 */
#include "comm/state_decode_module.h"

#include <algorithm>

#include "text/format.h"

namespace trovana {

namespace {

// Indexed by the numeric value of ModuleField, so the rows must stay in the order of its
// enumerators; a swapped row would give a field the caption and placeholder of another.
constexpr std::array<StateFieldInfo, kModuleFields> kFields{{
    {"Modul", "Nr.", "Modul Nr.", "00"},
    {"Modul", "Bus", "Modul Bus", "000"},
    {"Modul", "Typ", "Modul Typ", "00h"},
    {"Modul", "Log", "Modul Log", "0000"},
    {"Modul", "Seg", "Modul Seg", "000"},
    {"Lock", "Fz.", "Lock Fz.", "000"},
    {"Lock", "Einf.", "Lock Einf.", "0000"},
    {"Lock", "Ausf.", "Lock Ausf.", "0000"},
    {"", "Ctrl :", "Ctrl 1", "00"},
    {"", "", "Ctrl 2", "00"},
    {"", "M->S :", "M->S", ""},
    {"", "S->M :", "S->M", ""},
    {"", "Cnt", "Cnt", "0"},
}};

// The bytes of a run, each as two hexadecimal digits and a blank. A run never reads past the
// record, whatever its count says.
std::string Run(std::span<const uint8_t> b, size_t start, size_t count) {
    // A start beyond the record leaves the end below it, so the loop adds nothing and the text is
    // empty.
    const size_t end = std::min(b.size(), start + count);
    std::string text;
    for (size_t i = start; i < end; ++i)
        text += FormatText("%02X ", {b[i]});
    return text;
}

// Offsets of the two runs, whose lengths come from bytes 6 and 7. With 3 in byte 6, bytes 16 to 18
// are shown, with a blank after the last one too.
constexpr size_t kMasterToSlaveStart = 16;
constexpr size_t kSlaveToMasterStart = 20;

}  // namespace

const StateFieldInfo& ModuleFieldInfo(ModuleField field) {
    return kFields[static_cast<size_t>(field)];
}

ModuleStateTexts ModulePlaceholders() {
    ModuleStateTexts t;
    for (size_t i = 0; i < kModuleFields; ++i)
        t.fields[i] = kFields[i].placeholder;
    return t;
}

ModuleStateTexts DecodeModuleState(std::span<const uint8_t, kModuleStateBytes> state,
                                   unsigned moduleNumber) {
    const std::span<const uint8_t> b = state;
    ModuleStateTexts t;
    const auto set = [&t](ModuleField f, std::string text) {
        t.fields[static_cast<size_t>(f)] = std::move(text);
    };
    set(ModuleField::Number, FormatText("%2d", {moduleNumber}));
    set(ModuleField::Bus, FormatText("%3d", {b[0]}));
    set(ModuleField::Type, FormatText("%02Xh", {b[1]}));
    set(ModuleField::Logical, FormatText("%4d", {static_cast<uint16_t>(b[2] | (b[3] << 8))}));
    set(ModuleField::Segment, FormatText("%3d", {b[4]}));
    set(ModuleField::Counter, FormatText("%d", {b[8]}));
    set(ModuleField::LockVehicle, FormatText("%3d", {static_cast<uint16_t>(b[10] | (b[11] << 8))}));
    set(ModuleField::LockIn, FormatText("%4d", {b[12]}));
    set(ModuleField::LockOut, FormatText("%4d", {b[13]}));
    set(ModuleField::Ctrl1, FormatText("%2d", {b[14]}));
    set(ModuleField::Ctrl2, FormatText("%2d", {b[15]}));
    set(ModuleField::MasterToSlave, Run(b, kMasterToSlaveStart, b[6]));
    set(ModuleField::SlaveToMaster, Run(b, kSlaveToMasterStart, b[7]));
    return t;
}

}  // namespace trovana
