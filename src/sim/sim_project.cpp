#include "sim/sim_project.h"

#include <algorithm>

#include "storage/project.h"

namespace trovana::sim {

bool ReadProject(CTrovana3Doc& doc, const std::filesystem::path& mainFile, std::string& error) {
    // With the error code overload a failing lookup does not throw; it ends in the same message as
    // a missing file.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(mainFile, ec)) {
        error = "no main project file " + mainFile.string();
        return false;
    }
    if (!OpenProject(doc, mainFile, nullptr)) {
        error = "cannot read the project " + mainFile.string();
        return false;
    }
    return true;
}

namespace {

Bytes DataOf(const CTabPrj* table) {
    if (table == nullptr || !(table->mode & kModeUsed) || !table->HasData()) return {};
    return Bytes(table->Data().begin(), table->Data().end());
}

}  // namespace

ProjectDevices PreloadFromDocument(SimPlant& plant, CTrovana3Doc& doc,
                                   const std::optional<std::vector<uint8_t>>& only) {
    auto m = doc.LockModel();
    ProjectDevices result;
    result.udpPort = doc.udpPort.load();
    const int first = std::max<int>(1, m.glob().minDevice);
    const int last = m.glob().DeviceLoopMax();
    const int maxType = m.glob().VehicleTypeLoopMax();
    const unsigned positionBits = m.glob().positionBits;
    const unsigned layoutBlocks = m.glob().LayoutBlockCount();
    for (int d = first; d <= last; ++d) {
        const auto number = static_cast<uint8_t>(d);
        if (only && std::find(only->begin(), only->end(), number) == only->end()) continue;
        SimDevice& device = plant.Add(number);
        device.SetShape(positionBits, layoutBlocks);
        const auto dev = static_cast<unsigned>(d);
        device.SetTable(0, 0, DataOf(m.Table(0, dev, 0)));
        for (unsigned t = 1; t < kFirstVehicleTypeTable; ++t)
            device.SetTable(t, 0, DataOf(m.Table(t, dev, 0)));
        for (unsigned t = kFirstVehicleTypeTable; t <= kLastVehicleTypeTable; ++t) {
            for (int f = 0; f <= maxType; ++f) {
                const auto type = static_cast<unsigned>(f);
                device.SetTable(t, type, DataOf(m.Table(t, dev, type)));
            }
        }
        result.addresses.emplace_back(number, doc.ikbAddresses.LookupAddress(d));
    }
    return result;
}

}  // namespace trovana::sim
