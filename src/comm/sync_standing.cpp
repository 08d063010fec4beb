#include "comm/sync_standing.h"

#include <algorithm>
#include <optional>

#include "text/format.h"

namespace trovana {

namespace {

struct Releases {
    bool download, upload, autosync;
};

std::optional<uint16_t> DeviceChecksum(const CVokPrj& vok, const CatalogueKey& k, int maxType) {
    if (!IsVehicleTypeTable(k.table)) return vok.deviceCrc[k.table];
    if (k.vehicleType > maxType) return std::nullopt;
    return vok.VehicleTypeCrc(k.table, k.vehicleType);
}

// What the synchronisation test would do with a differing Autosync table that carries no mark.
TableStanding Unmarked(const CTabPrj& tab, bool changedInDevice, const Releases& r) {
    if (changedInDevice) {
        if (r.upload || r.autosync || r.download) return TableStanding::Pending;
        return TableStanding::NotReleased;
    }
    if (tab.autoSyncUp && r.autosync) return TableStanding::Pending;
    if (r.download || r.autosync) {
        return tab.autoSyncUp ? TableStanding::DeviceOwned : TableStanding::Pending;
    }
    if (r.upload) return TableStanding::Pending;
    return TableStanding::NotReleased;
}

std::optional<TableStanding> Judge(const CTabPrj& tab, std::optional<uint16_t> K,
                                   const Releases& r) {
    if (tab.mode == 0 || !(tab.mode & kModeUsed)) return std::nullopt;
    const bool changedInDevice = K && *K == 0xAAAA;
    const bool differs = changedInDevice || (K && tab.pcCrc != kNoChecksum && *K != tab.pcCrc);
    if (tab.mode & kModeBlocked) {
        // As in the test, only a table synchronised automatically is left differing.
        if (!differs || !(tab.mode & kModeAutosync)) return std::nullopt;
        return (tab.mode & kModeUpload) ? TableStanding::NotReadable : TableStanding::Blocked;
    }
    // A marked transfer is still to happen, differing or not, whatever the table's mode.
    if (tab.mode & (kModeDownload | kModeUpload)) return TableStanding::Pending;
    if (!(tab.mode & kModeAutosync) || !differs) return std::nullopt;
    return Unmarked(tab, changedInDevice, r);
}

const char* StandingText(TableStanding s) {
    switch (s) {
        case TableStanding::Pending:
            return "transfer still pending";
        case TableStanding::DeviceOwned:
            return "device-owned under the %s release";
        case TableStanding::NotReleased:
            return "no release lets it move";
        case TableStanding::Blocked:
            return "blocked after its retries";
        case TableStanding::NotReadable:
            return "not readable from the device (blocked after its retries)";
        case TableStanding::Conflict:
            return "changed differently in another device too (nothing taken, nothing written)";
    }
    return "";
}

}  // namespace

bool DeviceStanding::Settled() const {
    return !tables.empty() && Count(TableStanding::Pending) == 0;
}

size_t DeviceStanding::Count(TableStanding standing) const {
    return static_cast<size_t>(std::count_if(
        tables.begin(), tables.end(), [&](const auto& t) { return t.standing == standing; }));
}

DeviceStanding StandingOf(ModelAccess& m, const SharedState& shared, unsigned D) {
    DeviceStanding out;
    out.device = D;
    const CVokPrj* vok = m.Vok(D);
    if (vok == nullptr || D == 0) return out;
    const Releases r{shared.downloadRelease.load(), shared.uploadRelease.load(),
                     shared.autosyncRelease.load()};
    const int maxType = m.glob.VehicleTypeLoopMax();
    for (unsigned n = 1; n <= kCatalogueSize; ++n) {
        const CTabPrj* tab = m.Table(n);
        if (tab == nullptr) continue;
        const CatalogueKey k = SplitCatalogueNumber(n);
        if (k.device != 0 && k.device != D) continue;
        const auto standing = Judge(*tab, DeviceChecksum(*vok, k, maxType), r);
        if (!standing) continue;
        out.tables.push_back(
            DifferingTable{n, k.table, k.vehicleType, IsVehicleTypeTable(k.table), *standing});
    }
    return out;
}

std::string ReleaseName(const SharedState& shared) {
    if (shared.downloadRelease) return "download";
    if (shared.uploadRelease) return "upload";
    if (shared.autosyncRelease) return "autosync";
    return "no release";
}

std::vector<std::string> StandingLines(const DeviceStanding& standing, const SharedState& shared) {
    std::vector<std::string> lines;
    const std::string release = ReleaseName(shared);
    for (const DifferingTable& t : standing.tables) {
        const std::string why = t.standing == TableStanding::DeviceOwned
                                    ? FormatText(StandingText(t.standing), {release})
                                    : std::string(StandingText(t.standing));
        if (t.vehicleTypeTable) {
            lines.push_back(FormatText("Vok %d: Index %d tr.[%d]: not in step: %s",
                                       {standing.device, t.table, t.vehicleType, why}));
        } else {
            lines.push_back(
                FormatText("Vok %d: Index %d: not in step: %s", {standing.device, t.table, why}));
        }
    }
    return lines;
}

}  // namespace trovana
