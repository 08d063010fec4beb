/*
 * Builds the state records of power modules and IKB couplings from a device's parameter block and
 * the traffic values passed in. ModuleEntry and CouplingEntry return pointers into the caller's
 * block, valid only as long as that block. Present treats a null pointer and an all-zero entry
 * alike, and the record then stays zero except for the counter and, for a coupling, the device
 * number.
 */
#include "sim/sim_states.h"

namespace trovana::sim {

namespace {

constexpr size_t kFirstModule = 44;
// The tables adjoin: 16 modules of 4 bytes fill 44..107, and 20 couplings fill 108..187, the end
// of the block.
constexpr size_t kFirstCoupling = 108;
constexpr size_t kModuleOffset = 40;

bool Present(const uint8_t* entry) {
    return entry != nullptr && (entry[0] | entry[1] | entry[2] | entry[3]) != 0;
}

void Put16Le(Bytes& b, size_t at, uint32_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace

const uint8_t* ModuleEntry(const ParamBlock& param, unsigned module) {
    if (module < 1 || module > kPowerModules) return nullptr;
    return param.data() + kFirstModule + 4 * (module - 1);
}

const uint8_t* CouplingEntry(const ParamBlock& param, unsigned link) {
    if (link < 1 || link > kCouplings) return nullptr;
    return param.data() + kFirstCoupling + 4 * (link - 1);
}

Bytes ModuleStateBytes(const ParamBlock& param, unsigned module, uint8_t counter,
                       const ModuleTraffic& traffic) {
    Bytes m(kModuleStateBytes, 0);
    m[8] = counter;
    const uint8_t* e = ModuleEntry(param, module);
    if (!Present(e)) return m;
    // The offset is stored high byte first, unlike the record. Bytes 01 00 mean 256; with module
    // address 5 the sum 261 is written as 05 01.
    const auto offset = static_cast<uint16_t>(param[kModuleOffset] << 8 | param[kModuleOffset + 1]);
    const uint8_t locked = traffic.lockedBy != 0 ? 0x01 : 0x00;
    m[0] = e[0];
    m[1] = e[1];
    Put16Le(m, 2, static_cast<uint16_t>(e[0] + offset));
    m[4] = e[2];
    m[5] = e[3];
    m[6] = 4;
    m[7] = 4;
    Put16Le(m, 10, traffic.lockedBy);
    m[12] = traffic.entered;
    m[13] = traffic.left;
    m[16] = locked;
    m[17] = e[3];
    m[20] = 0x01;
    m[21] = locked;
    return m;
}

Bytes IkbStateBytes(uint8_t device, const ParamBlock& param, unsigned link, uint8_t counter,
                    const CouplingTraffic& local) {
    Bytes k(kIkbStateBytes, 0);
    k[0] = device;
    k[13] = counter;
    const uint8_t* e = CouplingEntry(param, link);
    if (!Present(e)) return k;
    k[1] = e[1];
    k[2] = e[2];
    k[3] = e[3];
    Put16Le(k, 4, local.way);
    Put16Le(k, 6, local.vehicle);
    k[12] = 0x01;
    return k;
}

}  // namespace trovana::sim
