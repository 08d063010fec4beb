#include "comm/sync_standing.h"

#include <algorithm>

#include "text/format.h"

namespace trovana {

namespace {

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
    // A device with no listed tables is not settled. One blocked and two device-owned tables give
    // true; a single pending one gives false.
    return !tables.empty() && Count(TableStanding::Pending) == 0;
}

size_t DeviceStanding::Count(TableStanding standing) const {
    return static_cast<size_t>(std::count_if(
        tables.begin(), tables.end(), [&](const auto& t) { return t.standing == standing; }));
}

namespace {

// Device D's tables and the shared ones; `facts(n)` gives table n's mode bits, Autosync/Up and
// PC checksum, or false for no table.
template <typename Facts>
DeviceStanding Judge(unsigned D, const CVokPrj& vok, Facts facts, int maxType,
                     const SyncReleases& r) {
    DeviceStanding out;
    out.device = D;
    for (unsigned n = 1; n <= kCatalogueSize; ++n) {
        TableFacts f;
        if (!facts(n, f)) continue;
        const CatalogueKey k = SplitCatalogueNumber(n);
        if (k.device != 0 && k.device != D) continue;
        const TableJudgement j =
            JudgeTable(f.mode, f.autoSyncUp, f.pcCrc, DeviceTableChecksum(vok, k, maxType), r);
        if (!j.standing) continue;
        out.tables.push_back(
            DifferingTable{n, k.table, k.vehicleType, IsVehicleTypeTable(k.table), *j.standing});
    }
    return out;
}

}  // namespace

DeviceStanding StandingOf(ModelAccess& m, const SharedState& shared, unsigned D,
                          const JobMarks& marks) {
    const CVokPrj* vok = m.Vok(D);
    if (vok == nullptr || D == 0) return DeviceStanding{D, {}};
    const SyncReleases r{shared.downloadRelease.load(), shared.uploadRelease.load(),
                         shared.autosyncRelease.load()};
    return Judge(
        D, *vok,
        [&m, &marks](unsigned n, TableFacts& f) {
            const CTabPrj* tab = m.Table(n);
            if (tab == nullptr) return false;
            f = TableFacts{marks.Mode(n, *tab), tab->autoSyncUp != 0, tab->pcCrc};
            return true;
        },
        m.glob().VehicleTypeLoopMax(), r);
}

TableFactsList TableFactsOf(ModelAccess& m) {
    TableFactsList out(kCatalogueSize + 1);
    for (unsigned n = 1; n <= kCatalogueSize; ++n) {
        const CTabPrj* tab = m.Table(n);
        if (tab != nullptr) out[n] = TableFacts{tab->mode, tab->autoSyncUp != 0, tab->pcCrc};
    }
    return out;
}

DeviceStanding StandingFrom(unsigned D, const CVokPrj& vok, const TableFactsList& tables,
                            int maxType, const SyncReleases& r) {
    if (D == 0) return DeviceStanding{D, {}};
    return Judge(
        D, vok,
        [&tables](unsigned n, TableFacts& f) {
            if (n >= tables.size() || !tables[n]) return false;
            f = *tables[n];
            return true;
        },
        maxType, r);
}

std::string ReleaseName(const SharedState& shared) {
    // The order decides when several releases are on: download hides upload, and upload hides
    // autosync.
    if (shared.downloadRelease) return "download";
    if (shared.uploadRelease) return "upload";
    if (shared.autosyncRelease) return "autosync";
    return "no release";
}

std::vector<std::string> StandingLines(const DeviceStanding& standing, const SharedState& shared) {
    std::vector<std::string> lines;
    // Read at this call, not when the standing was taken, so the name fits the list only if the
    // releases have not changed in between.
    const std::string release = ReleaseName(shared);
    for (const DifferingTable& t : standing.tables) {
        // Only the device-owned text has a place for the release name, so only it goes through
        // FormatText.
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
