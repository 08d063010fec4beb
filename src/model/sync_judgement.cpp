#include "model/sync_judgement.h"

namespace trovana {

namespace {

constexpr uint16_t kChangedInDevice = 0xAAAA;

// The test's decision for a differing Autosync table that carries no mark.
void Differing(TableJudgement& j, bool autoSyncUp, const SyncReleases& r) {
    auto mark = [&](SyncMark m) {
        j.mark = m;
        j.freshMark = true;
        j.standing = TableStanding::Pending;
    };
    if (j.changedInDevice) {
        if (r.upload || r.autosync) {
            mark(SyncMark::Upload);
        } else if (r.download) {
            mark(SyncMark::Download);
        } else {
            j.standing = TableStanding::NotReleased;
        }
        return;
    }
    if (autoSyncUp && r.autosync) {
        mark(SyncMark::Upload);
    } else if (r.download || r.autosync) {
        if (autoSyncUp) {
            j.standing = TableStanding::DeviceOwned;
        } else {
            mark(SyncMark::Download);
        }
    } else if (r.upload) {
        mark(SyncMark::Upload);
    } else {
        j.standing = TableStanding::NotReleased;
    }
}

}  // namespace

bool ChecksumsDiffer(uint16_t pc, uint16_t device) {
    if (device == kChangedInDevice) return true;
    return pc != kNoChecksum && pc != device;
}

TableJudgement JudgeTable(uint8_t mode, bool autoSyncUp, uint16_t pcCrc,
                          std::optional<uint16_t> deviceCrc, const SyncReleases& r) {
    TableJudgement j;
    j.changedInDevice = deviceCrc && *deviceCrc == kChangedInDevice;
    j.differs = deviceCrc && ChecksumsDiffer(pcCrc, *deviceCrc);
    const bool marked = (mode & (kModeDownload | kModeUpload)) != 0;
    const bool blocked = (mode & kModeBlocked) != 0;
    j.runSends = !blocked && !marked && !autoSyncUp && (mode & (kModeUsed | kModeAutosync)) &&
                 pcCrc != kNoChecksum && j.differs;
    if (mode == 0 || !(mode & kModeUsed)) return j;
    if (blocked) {
        j.syncCase = SyncCase::Blocked;
        // Only a table synchronised automatically is left differing.
        if (j.differs && (mode & kModeAutosync))
            j.standing = (mode & kModeUpload) ? TableStanding::NotReadable : TableStanding::Blocked;
        return j;
    }
    // A marked transfer is still to happen, differing or not, whatever the table's mode; a
    // Download mark wins over an Upload mark.
    if (marked) {
        j.syncCase = SyncCase::Marked;
        j.mark = (mode & kModeDownload) ? SyncMark::Download : SyncMark::Upload;
        j.standing = TableStanding::Pending;
        return j;
    }
    if (!(mode & kModeAutosync) || !deviceCrc) return j;
    if (!j.differs) {
        j.syncCase = SyncCase::InStep;
        return j;
    }
    j.syncCase = SyncCase::Differing;
    Differing(j, autoSyncUp, r);
    return j;
}

void ApplySyncMark(JobMarks& marks, unsigned n, CTabPrj& tab, const TableJudgement& j) {
    if (j.syncCase == SyncCase::Blocked) {
        marks.SetRetries(n, tab, static_cast<uint8_t>(kDownloadBudget));
        return;
    }
    switch (j.mark) {
        case SyncMark::None:
            return;
        case SyncMark::Upload:
            marks.Mark(n, tab, kModeDownload, false);
            marks.Mark(n, tab, kModeUpload, true);
            if (j.freshMark) marks.SetRetries(n, tab, static_cast<uint8_t>(kUploadBudget));
            return;
        case SyncMark::Download:
            marks.Mark(n, tab, kModeUpload, false);
            marks.Mark(n, tab, kModeDownload, true);
            if (j.freshMark) marks.SetRetries(n, tab, static_cast<uint8_t>(kDownloadBudget));
            return;
    }
}

std::optional<uint16_t> DeviceTableChecksum(const CVokPrj& vok, const CatalogueKey& k,
                                            int maxVehicleType) {
    if (!IsVehicleTypeTable(k.table)) return vok.deviceCrc[k.table];
    if (k.vehicleType > maxVehicleType) return std::nullopt;
    return vok.VehicleTypeCrc(k.table, k.vehicleType);
}

}  // namespace trovana
