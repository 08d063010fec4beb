/*
 * Reads and writes the fields of the device's parameter table directly in its byte image, at fixed
 * offsets. Unpack and Pack convert the complete table to and from the plain structure through the
 * single-field accessors, so each offset rule is shared by both directions or has to match between
 * a getter and its setter. Indexes out of range read as defaults and are ignored on writing.
 */
#include "model/param_tab.h"

namespace trovana {

uint32_t CPARAM_TAB_VOK::AutosyncMask() const {
    // Highest byte first: 0x01020304 is stored as 01 02 03 04, whatever the byte order of the
    // host.
    return uint32_t{Get8(0)} << 24 | uint32_t{Get8(1)} << 16 | uint32_t{Get8(2)} << 8 | Get8(3);
}

void CPARAM_TAB_VOK::SetAutosyncMask(uint32_t v) {
    for (int i = 0; i < 4; ++i)
        Set8(static_cast<size_t>(i), static_cast<uint8_t>(v >> (24 - 8 * i)));
}

uint8_t CPARAM_TAB_VOK::TableBytes(int table) const {
    // Tables count from 1 and follow the four mask bytes: table 1 is at offset 4, table 32 at 35.
    return table >= 1 && table <= 32 ? Get8(static_cast<size_t>(3 + table)) : 0;
}

void CPARAM_TAB_VOK::SetTableBytes(int table, uint8_t v) {
    if (table >= 1 && table <= 32) Set8(static_cast<size_t>(3 + table), v);
}

void CPARAM_TAB_VOK::SetLanguage(uint8_t lang) {
    // The language takes the top three bits and the lower five stay. Language 2 sets 0x40; bits of
    // lang above the third are lost in the cast.
    Set8(42, static_cast<uint8_t>((Get8(42) & 0x1F) | (lang << 5)));
}

CPAR_LSTMODUL CPARAM_TAB_VOK::Module(int i) const {
    if (i < 0 || i >= kPowerModules) return {};
    const size_t o = kParamOffsetModules + 4 * static_cast<size_t>(i);
    // The braces fill the members by position, so their declared order must match the byte order
    // SetModule writes.
    return {Get8(o), Get8(o + 1), Get8(o + 2), Get8(o + 3)};
}

void CPARAM_TAB_VOK::SetModule(int i, const CPAR_LSTMODUL& m) {
    if (i < 0 || i >= kPowerModules) return;
    const size_t o = kParamOffsetModules + 4 * static_cast<size_t>(i);
    Set8(o, m.address);
    Set8(o + 1, m.type);
    Set8(o + 2, m.segment);
    Set8(o + 3, m.param);
}

CPAR_IKBKOPP CPARAM_TAB_VOK::Coupling(int i) const {
    if (i < 0 || i >= kIkbCouplings) return {};
    // Four bytes per coupling: index 3 starts 12 bytes after kParamOffsetCouplings.
    const size_t o = kParamOffsetCouplings + 4 * static_cast<size_t>(i);
    return {Get8(o), Get8(o + 1), Get8(o + 2), Get8(o + 3)};
}

void CPARAM_TAB_VOK::SetCoupling(int i, const CPAR_IKBKOPP& k) {
    if (i < 0 || i >= kIkbCouplings) return;
    const size_t o = kParamOffsetCouplings + 4 * static_cast<size_t>(i);
    Set8(o, k.address);
    Set8(o + 1, k.localSegment);
    Set8(o + 2, k.neighbourDevice);
    Set8(o + 3, k.neighbourSegment);
}

CPARAM_TAB CPARAM_TAB_VOK::Unpack() const {
    CPARAM_TAB p;
    // Table numbers start at 1 and the array at 0, hence t - 1; Pack uses the same shift.
    for (int t = 1; t <= 32; ++t)
        p.tableBytes[static_cast<size_t>(t - 1)] = TableBytes(t);
    p.firstIkbAddress = FirstIkbAddress();
    p.maxVehicleType = MaxVehicleType();
    p.maxVehicleNumber = MaxVehicleNumber();
    p.powerModuleOffset = PowerModuleOffset();
    p.typeCode = TypeCode();
    p.autosyncMask = AutosyncMask();
    for (int i = 0; i < kPowerModules; ++i)
        p.modules[static_cast<size_t>(i)] = Module(i);
    for (int i = 0; i < kIkbCouplings; ++i)
        p.couplings[static_cast<size_t>(i)] = Coupling(i);
    return p;
}

void CPARAM_TAB_VOK::Pack(const CPARAM_TAB& p) {
    SetAutosyncMask(p.autosyncMask);
    for (int t = 1; t <= 32; ++t)
        SetTableBytes(t, p.tableBytes[static_cast<size_t>(t - 1)]);
    SetMaxVehicleNumber(p.maxVehicleNumber);
    SetFirstIkbAddress(p.firstIkbAddress);
    SetMaxVehicleType(p.maxVehicleType);
    SetPowerModuleOffset(p.powerModuleOffset);
    // StoreParameters puts the language bits back after this call, so a caller that needs them
    // kept must save them beforehand.
    SetTypeCode(p.typeCode);
    for (int i = 0; i < kPowerModules; ++i)
        SetModule(i, p.modules[static_cast<size_t>(i)]);
    for (int i = 0; i < kIkbCouplings; ++i)
        SetCoupling(i, p.couplings[static_cast<size_t>(i)]);
}

}  // namespace trovana
