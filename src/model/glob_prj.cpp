/*
 * Keeps the project parameters: a reset blanks them, a normalisation pulls them into range, and
 * the layout block count is derived from the table types on first use and then stored. The free
 * functions turn stored codes into texts and a position-bit count into its largest position.
 */
#include "model/glob_prj.h"

#include <algorithm>

namespace trovana {

namespace {
// Callers name T themselves, since a uint8_t value and int bounds would give no single type to
// deduce.
template <typename T>
T Clamp(T v, T lo, T hi) {
    return std::min(std::max(v, lo), hi);
}
}  // namespace

CGlobPrj::CGlobPrj() {
    ResetParameters(0);
}

// Tables 25 to 27 add to the fixed four only in an unbroken run: layout types at 25 and 27 but not
// at 26 give 5.
uint8_t CGlobPrj::LayoutBlockCount() {
    if (layoutBlocks != 0) return layoutBlocks;
    uint8_t count = 4;
    for (int t = 25; t <= 27; ++t) {
        if (tables[t].type != kTypeLayout) break;
        ++count;
    }
    layoutBlocks = count;
    return count;
}

void CGlobPrj::ResetParameters(uint8_t v) {
    firstValue = v;
    maxDevice = v;
    maxVehicleType = v;
    protocol = v;
    maxVehicleNumber = v;
    minVehicleLength = v;
    reserved1 = v;
    reserved2 = v;
    for (int i = 0; i < 33; ++i)
        perDeviceBytes[i] = v;
    for (auto& def : tables) {
        def.mode = v;
        def.byteCount = v;
        def.type = v;
        def.headerBytes = v;
        def.name = std::to_string(v);
    }
    for (size_t k = 0; k < logParameters.size(); ++k)
        logParameters[k] = static_cast<uint8_t>(k);
}

void CGlobPrj::NormaliseDefinitions() {
    tables[0].byteCount = kParamTableBytes;
    tables[0].name = "Vok-Parameter";
    // Or-ing keeps mode bits that are already set.
    tables[0].mode |= kModeUsed | kModeAutosync;
    maxDevice = Clamp<uint8_t>(maxDevice, 1, kMaxDevices);
    maxVehicleType = Clamp<uint8_t>(maxVehicleType, 0, kVehicleTypes - 1);
    maxVehicleNumber = Clamp<uint16_t>(maxVehicleNumber, 1, 999);
    minVehicleLength = Clamp<uint16_t>(minVehicleLength, 0, 9999);
}

std::string PositionBitsText(unsigned bits) {
    switch (bits) {
        case 18:
            return "18 Bits (KPX 12)";
        case 19:
            return "19 Bits (KPX 14)";
        case 20:
            return "20 Bits (KPX 14 / RDT)";
        case 21:
            return "21 Bits (KPX 14)";
        case 22:
            return "22 Bits (KPX 14 / RDT)";
        default:
            return "";
    }
}

std::string ProtocolText(unsigned protocol) {
    if (protocol == kProtocolOddParity) return "OddParity";
    if (protocol == kProtocolMasterBit) return "MasterBit";
    return "";
}

uint32_t PositionLimit(unsigned bits) {
    // The cap keeps the result within 32 bits: 18 bits give 262143, and 40 bits give the same
    // 2147483647 as 31.
    const unsigned b = std::min(bits, 31u);
    return static_cast<uint32_t>((uint64_t{1} << b) - 1);
}

}  // namespace trovana
