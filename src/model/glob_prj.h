#pragma once
// Project parameters and the definitions of the 33 device tables.

#include <array>
#include <cstdint>
#include <string>

#include "model/catalogue.h"

namespace trovana {

struct CTableDef {
    std::string name;
    uint8_t mode = 0;
    uint8_t byteCount = 0;
    uint8_t type = 0;
    uint8_t headerBytes = 0;
    uint32_t autoSyncUp = 0;
};

// Value type codes of a table definition.
enum TableType : uint8_t {
    kTypeUndefined = 0,
    kTypeLayout = 1,
    kTypeParamTable = 12,
};

inline constexpr uint8_t kProtocolOddParity = 0;
inline constexpr uint8_t kProtocolMasterBit = 1;
inline constexpr uint8_t kCommSerial = 0;
inline constexpr uint8_t kCommUdp = 1;
inline constexpr uint32_t kLanguageNotSet = 0xFF;

class CGlobPrj {
  public:
    CGlobPrj();

    uint8_t firstValue = 0;
    uint8_t maxDevice = 0;
    uint8_t minDevice = 1;
    uint8_t maxVehicleType = 0;
    uint8_t protocol = 0;
    std::array<uint8_t, kMaxDevices> perDeviceBytes{};
    uint16_t maxVehicleNumber = 0;
    uint16_t minVehicleLength = 0;
    uint32_t reserved1 = 0;
    uint32_t reserved2 = 0;
    std::array<uint8_t, 4> networkAddress{};
    uint8_t commType = kCommSerial;
    uint8_t layoutBlocks = 0;  // 0 = derive on first use
    uint32_t language = kLanguageNotSet;
    uint8_t positionBits = 18;
    std::array<uint8_t, 64> logParameters{};
    std::array<CTableDef, kDeviceTables> tables{};
    // Entry k releases device table k + 1 for editing with user access; entry 32 belongs to no
    // table.
    std::array<uint32_t, kDeviceTables> releaseFlags{};

    // N, derived and stored when it is 0.
    uint8_t LayoutBlockCount();
    int MaxSegmentCount() { return LayoutBlockCount() * kRowsPerBlock; }
    int UsableSegmentCount() { return trovana::UsableSegmentCount(LayoutBlockCount()); }
    int TableClass(unsigned catalogueNumber) {
        return TableClassFor(catalogueNumber, LayoutBlockCount());
    }

    // Resets with value v (always 0) as when a project is closed or before one is read.
    void ResetParameters(uint8_t v = 0);
    // The parameter half of the normalisation (the stored tables are the document's part).
    void NormaliseDefinitions();

    // Loop bounds at the point of use, whatever a file stored.
    int DeviceLoopMax() const { return BoundedMaxDevice(maxDevice); }
    int VehicleTypeLoopMax() const { return BoundedMaxVehicleType(maxVehicleType); }
};

// Texts of the position-bit choice ("18 Bits (KPX 12)" ...); "" outside 18..22.
std::string PositionBitsText(unsigned bits);
// "OddParity" or "MasterBit"; "" otherwise.
std::string ProtocolText(unsigned protocol);
// 2^bits - 1 for a position-bit count, computed without overflow (bits limited to 0..31).
uint32_t PositionLimit(unsigned bits);

}  // namespace trovana
