#pragma once
// A plant of devices 1..n reached over UDP on 127.0.0.(base + n): every table used,
// synchronised automatically and at its largest length, each with bytes of its own; saved as
// dir/Plant.inf.

#include <filesystem>

#include "model/document.h"
#include "model/ikb_addr_list.h"
#include "storage/project.h"

namespace trovana::testing {

// The plant in `doc`; with a folder, it is placed there as Plant.inf.
inline bool FillUdpPlant(CTrovana3Doc& doc, unsigned devices, uint16_t port, uint8_t base,
                         const std::filesystem::path& dir = {}) {
    {
        auto m = doc.LockModel();
        if (!doc.CreateAllTables(m)) return false;
        m.glob().minDevice = 1;
        m.glob().maxDevice = static_cast<uint8_t>(devices);
        m.glob().maxVehicleType = 3;
        m.glob().commType = kCommUdp;
        for (unsigned t = 0; t <= 32; ++t) {
            m.glob().tables[t].mode = kModeUsed | kModeAutosync;
            m.glob().tables[t].type = t >= 21 && t <= 24 ? 1 : 2;
            m.glob().tables[t].byteCount = t == 0 ? 188 : (IsVehicleTypeTable(t) ? 238 : 240);
        }
        for (unsigned n = 1; n <= kCatalogueSize; ++n) {
            const CatalogueKey k = SplitCatalogueNumber(n);
            if (k.device > devices || (IsVehicleTypeTable(k.table) && k.vehicleType > 3)) continue;
            CTabPrj& tab = *m.Table(n);
            tab.mode = kModeUsed | kModeAutosync;
            tab.SetTableLength(m.glob().tables[k.table].byteCount, m.TableClass(n));
            for (size_t i = 0; i < tab.Data().size(); ++i)
                tab.Data()[i] = static_cast<uint8_t>(n + 7 * i);
        }
        doc.RecalcPcCrc(m, 0, true);
        m.location().projectName = "Plant";
        m.location().projectDir = dir / "Plant.vok";
        m.location().mainFile = "Plant.inf";
        m.location().selectedDevice = 1;
    }
    doc.udpPort = port;
    for (unsigned d = 1; d <= devices; ++d)
        doc.ikbAddresses.Append(d, IpFromOctets(127, 0, 0, static_cast<uint8_t>(base + d)));
    return true;
}

inline bool WriteUdpPlant(const std::filesystem::path& dir, unsigned devices, uint16_t port,
                          uint8_t base) {
    CTrovana3Doc doc;
    if (!FillUdpPlant(doc, devices, port, base, dir)) return false;
    std::filesystem::create_directories(dir / "Plant.vok");
    return SaveProject(doc);
}

}  // namespace trovana::testing
