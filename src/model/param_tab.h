#pragma once
// Device parameter table (table 0): the 188-byte image and its unpacked form.

#include <array>
#include <cstdint>
#include <span>

namespace trovana {

inline constexpr int kPowerModules = 16;
inline constexpr int kIkbCouplings = 20;
inline constexpr int kParamOffsetModules = 44;
inline constexpr int kParamOffsetCouplings = 108;

// Power-module entry: address, type, segment, parametrisation.
struct CPAR_LSTMODUL {
    uint8_t address = 0;
    uint8_t type = 0;
    uint8_t segment = 0;
    uint8_t param = 0;
    bool Present() const { return address || type || segment || param; }
    bool operator==(const CPAR_LSTMODUL&) const = default;
};

// IKB coupling entry: module bus address, local coupling segment, neighbouring device and its
// segment.
struct CPAR_IKBKOPP {
    uint8_t address = 0;
    uint8_t localSegment = 0;
    uint8_t neighbourDevice = 0;
    uint8_t neighbourSegment = 0;
    bool Present() const { return address || localSegment || neighbourDevice || neighbourSegment; }
    bool operator==(const CPAR_IKBKOPP&) const = default;
};

// Unpacked device parameter table.
struct CPARAM_TAB {
    std::array<uint8_t, 32> tableBytes{};  // byte counts of tables 1..32
    uint8_t firstIkbAddress = 0;
    uint8_t maxVehicleType = 0;
    uint16_t maxVehicleNumber = 0;
    uint16_t powerModuleOffset = 0;
    uint16_t typeCode = 0;
    uint32_t autosyncMask = 0;
    std::array<CPAR_LSTMODUL, kPowerModules> modules{};
    std::array<CPAR_IKBKOPP, kIkbCouplings> couplings{};
    bool operator==(const CPARAM_TAB&) const = default;
};

// Field access on a 188-byte image (CPARAM_TAB_VOK). Images shorter than 188 bytes read as
// zeros and ignore writes beyond their end.
class CPARAM_TAB_VOK {
  public:
    explicit CPARAM_TAB_VOK(std::span<uint8_t> image) : b_(image) {}

    uint32_t AutosyncMask() const;
    void SetAutosyncMask(uint32_t v);
    uint8_t TableBytes(int table) const;  // table 1..32
    void SetTableBytes(int table, uint8_t v);
    uint16_t MaxVehicleNumber() const { return Get16(36); }
    void SetMaxVehicleNumber(uint16_t v) { Set16(36, v); }
    uint8_t FirstIkbAddress() const { return Get8(38); }
    void SetFirstIkbAddress(uint8_t v) { Set8(38, v); }
    uint8_t MaxVehicleType() const { return Get8(39); }
    void SetMaxVehicleType(uint8_t v) { Set8(39, v); }
    uint16_t PowerModuleOffset() const { return Get16(40); }
    void SetPowerModuleOffset(uint16_t v) { Set16(40, v); }
    uint16_t TypeCode() const { return Get16(42); }
    void SetTypeCode(uint16_t v) { Set16(42, v); }
    // Language of the device texts in the top 3 bits of byte 42.
    uint8_t Language() const { return Get8(42) >> 5; }
    void SetLanguage(uint8_t lang);
    CPAR_LSTMODUL Module(int i) const;
    void SetModule(int i, const CPAR_LSTMODUL& m);
    CPAR_IKBKOPP Coupling(int i) const;
    void SetCoupling(int i, const CPAR_IKBKOPP& k);

    CPARAM_TAB Unpack() const;
    void Pack(const CPARAM_TAB& p);

  private:
    uint8_t Get8(size_t i) const { return i < b_.size() ? b_[i] : 0; }
    void Set8(size_t i, uint8_t v) {
        if (i < b_.size()) b_[i] = v;
    }
    uint16_t Get16(size_t i) const { return static_cast<uint16_t>(Get8(i) << 8 | Get8(i + 1)); }
    void Set16(size_t i, uint16_t v) {
        Set8(i, static_cast<uint8_t>(v >> 8));
        Set8(i + 1, static_cast<uint8_t>(v));
    }

    std::span<uint8_t> b_;
};

}  // namespace trovana
