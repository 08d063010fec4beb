#pragma once
// Layout rows: the 16-byte device row (file and wire form) and its unpacked edit form.

#include <cstdint>
#include <span>

namespace trovana {

// Field access on one 16-byte device layout row (CANL_TAB_VOK). Multi-byte fields are big-endian.
class CANL_TAB_VOK {
  public:
    explicit CANL_TAB_VOK(std::span<uint8_t> row) : b_(row) {}

    uint16_t PosPkt() const { return static_cast<uint16_t>(Get(0) << 8 | Get(1)); }
    void SetPosPkt(uint16_t v);
    uint8_t Flags() const { return Get(2); }
    void SetFlags(uint8_t v) { Set(2, v); }
    uint8_t H() const { return Get(3); }
    void SetH(uint8_t v) { Set(3, v); }
    uint8_t Vf() const { return Get(4) & 0x0F; }
    uint8_t Vh() const { return (Get(4) >> 4) & 0x03; }
    uint8_t Vd() const { return (Get(4) >> 6) & 0x03; }
    void SetSpeeds(uint8_t vf, uint8_t vh, uint8_t vd);
    uint8_t A() const { return Get(5) & 0x0F; }
    uint8_t D() const { return (Get(5) >> 4) & 0x0F; }
    void SetAD(uint8_t a, uint8_t d);
    uint32_t Begin() const { return Get24(6); }
    void SetBegin(uint32_t mm) { Set24(6, mm); }
    uint32_t End() const { return Get24(9); }
    void SetEnd(uint32_t mm) { Set24(9, mm); }
    uint8_t P1() const { return Get(12); }
    uint8_t P2() const { return Get(13); }
    uint8_t N1() const { return Get(14); }
    uint8_t N2() const { return Get(15); }
    void SetLinks(uint8_t p1, uint8_t p2, uint8_t n1, uint8_t n2);

  private:
    uint8_t Get(size_t i) const { return i < b_.size() ? b_[i] : 0; }
    void Set(size_t i, uint8_t v) {
        if (i < b_.size()) b_[i] = v;
    }
    uint32_t Get24(size_t i) const;
    void Set24(size_t i, uint32_t v);

    std::span<uint8_t> b_;
};

// Unpacked layout row of the edit model. segment 0 = the row holds no segment.
struct CANL_TAB {
    uint8_t segment = 0;
    uint8_t flags = 0;
    uint8_t H = 0;
    uint8_t D = 0;
    uint8_t A = 0;
    uint8_t Vf = 0;
    uint8_t Vh = 0;
    uint8_t Vd = 0;
    uint8_t P1 = 0;
    uint8_t P2 = 0;
    uint8_t N1 = 0;
    uint8_t N2 = 0;
    uint16_t posPkt = 0;
    uint32_t begin = 0;
    uint32_t end = 0;
    // The device row it was built from: catalogue number (0 = none) and row 0..14.
    uint16_t sourceTable = 0;
    uint8_t sourceRow = 0;

    bool Valid() const { return begin > 0 && end > 0; }
};

}  // namespace trovana
