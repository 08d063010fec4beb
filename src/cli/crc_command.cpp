// crc MAIN: the PC and device checksums of every stored table.
#include "cli/commands.h"
#include "cli/project_session.h"
#include "text/format.h"

namespace trovana::cli {

namespace {

// What the device last reported for a table; shared tables ask the selected device.
uint16_t DeviceChecksum(const ModelAccess& m, const CatalogueKey& k) {
    const unsigned device = k.device != 0 ? k.device : m.location().selectedDevice;
    const CVokPrj* vok = device != 0 ? m.Vok(device) : nullptr;
    if (vok == nullptr) return kNoChecksum;
    if (IsVehicleTypeTable(k.table)) return vok->VehicleTypeCrc(k.table, k.vehicleType);
    return vok->deviceCrc[k.table];
}

}  // namespace

int RunCrc(Args& args) {
    const Command& command = CommandNamed("crc");
    const auto mainFile = MainFileArgument(command, args);
    if (!mainFile) return kExitError;
    ProjectSession session(stderr);
    if (!session.Open(*mainFile)) return kExitError;
    CTrovana3Doc& doc = session.Doc();
    {
        auto m = doc.LockModel();
        for (unsigned n = 1; n <= kCatalogueSize; ++n) {
            const CTabPrj* tab = m.Table(n);
            if (tab == nullptr || (tab->mode == 0 && !tab->HasData())) continue;
            const CatalogueKey k = SplitCatalogueNumber(n);
            const std::string line =
                FormatText("%u\t%u\t%u\t%u\t%s\t%04X\t%04X\n",
                           {n, k.table, k.device, k.vehicleType, tab->ModeText(), tab->pcCrc,
                            DeviceChecksum(m, k)});
            std::fputs(line.c_str(), stdout);
        }
    }
    if (std::fflush(stdout) != 0) return kExitError;
    // The list lacks what the open could not take.
    return session.OpenOutcome(kExitOk, false);
}

}  // namespace trovana::cli
