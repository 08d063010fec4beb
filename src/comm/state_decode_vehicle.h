#pragma once
// The vehicle state record as the vehicle view shows it: every shown field formatted, the four
// list rows and the position decoded from the raw position bytes.

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "comm/state_fields.h"
#include "comm/telegram.h"

namespace trovana {

// The shown fields, in the order the view lays them out.
enum class VehicleField : uint8_t {
    StatusVok,
    StatusFzA,
    StatusFzB,
    Number,
    Type1,
    Type2,
    Raw1,
    Raw2,
    Raw3,
    RawPosition,
    Cmd1,
    Cmd2,
    CmdWeg,
    SegmentAkt,
    SegmentAktPoint,
    SegmentLast,
    SegmentZiel,
    SegmentZielPoint,
    PositionAkt,
    PositionLast,
    PositionFirst,
    ErrorFz,
    ErrorVok,
    TabMaskUpdate,
    TabMaskOk,
    TabMaskNew,
};
inline constexpr size_t kVehicleFields = 26;
inline constexpr size_t kVehicleListRows = 4;
// "State", "Idx", "Len", "Cnt", "Ptr".
inline constexpr size_t kVehicleListColumns = 5;

const StateFieldInfo& VehicleFieldInfo(VehicleField field);

struct VehicleStateTexts {
    std::array<std::string, kVehicleFields> fields;
    std::array<std::array<std::string, kVehicleListColumns>, kVehicleListRows> rows;
    const std::string& operator[](VehicleField f) const { return fields[static_cast<size_t>(f)]; }
};

// The mask of the position bits in the highest raw byte: 3, 7, 15, 31 or 63 for 18 to 22
// position bits, 15 for any other count.
uint8_t PositionMask(unsigned positionBits);
// The position held in the low bits of the three raw bytes (the first one highest); the bits
// above them are the vehicle's status bits.
uint32_t DecodePosition(uint8_t high, uint8_t middle, uint8_t low, unsigned positionBits);

// The texts the view shows before any record has arrived (list cells empty).
VehicleStateTexts VehiclePlaceholders();
VehicleStateTexts DecodeVehicleState(std::span<const uint8_t, kVehicleStateBytes> state,
                                     unsigned positionBits);

}  // namespace trovana
