/*
 * Resets a device record to its defaults and looks up its checksums by vehicle type.
 */
#include "model/vok_prj.h"

namespace trovana {

void CVokPrj::Reset() {
    firstIkbAddress = 0;
    deviceValue = 0;
    vehicleTypeListLengths.fill(0);
    powerModuleOffset = 0;
    typeCode = 0;
    deviceCrc.fill(0);
    texts.fill("0");
    for (auto& list : vehicleTypeCrc)
        list.fill(0);
}

uint16_t CVokPrj::VehicleTypeCrc(unsigned table, unsigned vehicleType) const {
    // Numbers out of range get kNoChecksum instead of indexing past the arrays. Table 29 is row 0,
    // table 32 row 3.
    if (table < kFirstVehicleTypeTable || table > 32 || vehicleType >= kVehicleTypes) {
        return kNoChecksum;
    }
    return vehicleTypeCrc[table - kFirstVehicleTypeTable][vehicleType];
}

}  // namespace trovana
