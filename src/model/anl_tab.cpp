/*
 * Packs values into the 16-byte layout row, high byte first, through Set, which ignores positions
 * beyond the row.
 */
#include "model/anl_tab.h"

namespace trovana {

void CANL_TAB_VOK::SetPosPkt(uint16_t v) {
    Set(0, static_cast<uint8_t>(v >> 8));
    Set(1, static_cast<uint8_t>(v));
}

void CANL_TAB_VOK::SetSpeeds(uint8_t vf, uint8_t vh, uint8_t vd) {
    // Each value is masked to its own bits, so an excess cannot spill into a neighbour: 5, 2 and 1
    // give 0x05 | 0x20 | 0x40 = 0x65.
    Set(4, static_cast<uint8_t>((vf & 0x0F) | (vh & 0x03) << 4 | (vd & 0x03) << 6));
}

void CANL_TAB_VOK::SetAD(uint8_t a, uint8_t d) {
    Set(5, static_cast<uint8_t>((a & 0x0F) | (d & 0x0F) << 4));
}

void CANL_TAB_VOK::SetLinks(uint8_t p1, uint8_t p2, uint8_t n1, uint8_t n2) {
    Set(12, p1);
    Set(13, p2);
    Set(14, n1);
    Set(15, n2);
}

uint32_t CANL_TAB_VOK::Get24(size_t i) const {
    return uint32_t{Get(i)} << 16 | uint32_t{Get(i + 1)} << 8 | Get(i + 2);
}

void CANL_TAB_VOK::Set24(size_t i, uint32_t v) {
    Set(i, static_cast<uint8_t>(v >> 16));
    Set(i + 1, static_cast<uint8_t>(v >> 8));
    Set(i + 2, static_cast<uint8_t>(v));
}

}  // namespace trovana
