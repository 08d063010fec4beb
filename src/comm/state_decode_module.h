#pragma once
// The power module state record as the power module view shows it.

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "comm/state_fields.h"
#include "comm/telegram.h"

namespace trovana {

// The shown fields, in the order the view lays them out.
enum class ModuleField : uint8_t {
    Number,
    Bus,
    Type,
    Logical,
    Segment,
    LockVehicle,
    LockIn,
    LockOut,
    Ctrl1,
    Ctrl2,
    MasterToSlave,
    SlaveToMaster,
    Counter,
};
inline constexpr size_t kModuleFields = 13;

const StateFieldInfo& ModuleFieldInfo(ModuleField field);

struct ModuleStateTexts {
    std::array<std::string, kModuleFields> fields;
    const std::string& operator[](ModuleField f) const { return fields[static_cast<size_t>(f)]; }
};

ModuleStateTexts ModulePlaceholders();
// `moduleNumber` is the number the view asked for; the record does not carry it.
ModuleStateTexts DecodeModuleState(std::span<const uint8_t, kModuleStateBytes> state,
                                   unsigned moduleNumber);

}  // namespace trovana
