#pragma once
// The power module state and the IKB state a simulated device reports, built from the entries
// of its parameter table.

#include <array>
#include <cstdint>

#include "comm/telegram.h"
#include "sim/sim_frames.h"

namespace trovana::sim {

inline constexpr int kParamBytes = 188;
inline constexpr unsigned kPowerModules = 16;
inline constexpr unsigned kCouplings = 20;

using ParamBlock = std::array<uint8_t, kParamBytes>;

// The four bytes of power module 1..16 (address, type, segment, parametrisation) or of IKB
// coupling 1..20 (IKB address, local segment, neighbouring device, neighbouring segment);
// nullptr for another number.
const uint8_t* ModuleEntry(const ParamBlock& param, unsigned module);
const uint8_t* CouplingEntry(const ParamBlock& param, unsigned link);

// What the vehicles did on a module's segment.
struct ModuleTraffic {
    uint16_t lockedBy = 0;  // a vehicle now on the segment
    uint8_t entered = 0;    // vehicles that drove in, modulo 256
    uint8_t left = 0;       // vehicles that drove out, modulo 256
};

// 28 bytes, 16-bit values little-endian: 0 module (bus) address, 1 type, 2..3 logical address
// (module address plus the power-module offset of bytes 40..41), 4 segment, 5 parametrisation,
// 6 and 7 the counts of the "M->S" and "S->M" bytes (4 each for a present module, else 0),
// 8 `counter`, 10..11 the locking vehicle, 12 entries, 13 exits, 14..15 control bytes (0),
// 16..19 the M->S bytes [locked, parametrisation, 0, 0], 20..23 the S->M bytes [ready, locked,
// 0, 0].
Bytes ModuleStateBytes(const ParamBlock& param, unsigned module, uint8_t counter,
                       const ModuleTraffic& traffic);

// A vehicle on the local coupling segment.
struct CouplingTraffic {
    uint16_t vehicle = 0;
    uint16_t way = 0;  // millimetres into the segment, at most 65535
};

// 14 bytes: 0 this device, 1 the local segment, 2 the neighbouring device, 3 its segment,
// 4..5 "Weg" and 6..7 "Fz." of this side (little-endian), 8..11 the same of the neighbour's
// side (0: this device does not know them), 12 link up (1 for a present coupling), 13 `counter`.
Bytes IkbStateBytes(uint8_t device, const ParamBlock& param, unsigned link, uint8_t counter,
                    const CouplingTraffic& local);

}  // namespace trovana::sim
