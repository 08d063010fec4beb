#include "storage/pending_transfers.h"

#include "storage/project_ops_internal.h"
#include "text/format.h"

namespace trovana {

std::vector<std::string> PendingTransferLines(ModelAccess& m) {
    std::vector<std::string> lines;
    const int minDevice = DeviceLoopMin(m.glob());
    const int maxDevice = m.glob().DeviceLoopMax();
    const int maxType = m.glob().VehicleTypeLoopMax();
    for (unsigned n = 1; n <= kCatalogueSize; ++n) {
        const CTabPrj* tab = m.Table(n);
        if (tab == nullptr || !(tab->mode & (kModeDownload | kModeUpload))) continue;
        const CatalogueKey k = SplitCatalogueNumber(n);
        // Only what a save writes keeps its mark.
        const int d = static_cast<int>(k.device);
        if (d != 0 && (d < minDevice || d > maxDevice)) continue;
        if (static_cast<int>(k.vehicleType) > maxType) continue;
        const char* mark = (tab->mode & kModeDownload) ? "Download" : "Upload";
        lines.push_back(FormatText(
            "Saved with its %s mark, carried out at the next connection: table %u of device %u, "
            "vehicle type %u (%u)",
            {mark, k.table, k.device, k.vehicleType, n}));
    }
    return lines;
}

void ReportPendingTransfers(CTrovana3Doc& doc) {
    std::vector<std::string> lines;
    {
        // The strings own their text, so the console loop needs no model access after this block
        // ends.
        auto m = doc.LockModel();
        lines = PendingTransferLines(m);
    }
    for (const std::string& line : lines)
        doc.AddConsoleLine(line);
}

}  // namespace trovana
