#include "comm/sync_test.h"

#include <optional>

#include "text/format.h"
#include "text/text_source.h"

namespace trovana {

namespace {

struct Releases {
    bool download, upload, autosync;
};

void MarkUpload(CTabPrj& t) {
    t.retryCounter = static_cast<uint8_t>(kUploadBudget);
    t.mode |= kModeUpload;
}

void MarkDownload(CTabPrj& t) {
    t.retryCounter = static_cast<uint8_t>(kDownloadBudget);
    t.mode = static_cast<uint8_t>((t.mode & ~kModeUpload) | kModeDownload);
}

void MarkUploadInstead(CTabPrj& t) {
    t.retryCounter = static_cast<uint8_t>(kUploadBudget);
    t.mode = static_cast<uint8_t>((t.mode & ~kModeDownload) | kModeUpload);
}

class Reporter {
  public:
    Reporter(SyncReportState& state, Console* console, unsigned device)
        : s_(state), console_(console), device_(device) {}
    // A run of differing entries of one table number prints one line.
    void Report(uint32_t textIndex, unsigned table) {
        if (!s_.reportFlag || table == s_.lastReportedTable) return;
        s_.lastReportedTable = static_cast<uint8_t>(table);
        s_.differences = true;
        if (console_) {
            const char* tmpl = Texts().Text("GetTextSerialCommGetSendData", textIndex);
            console_->AppendConsoleText(FormatText(tmpl, {device_, table}), kColourCurrent, true);
        }
    }

  private:
    SyncReportState& s_;
    Console* console_;
    unsigned device_;
};

// Vehicle-type tables (report texts 3 and 4 instead of 1 and 2) follow the same rules; where the
// rules leave their case open they are treated like the other tables: a table changed in the
// device is written back under the download release, and the device's version wins under the
// autosync release when the table is synchronised upwards.
void TestTable(CTabPrj& tab, uint16_t K, const Releases& r, Reporter& rep, unsigned t) {
    const uint32_t texts = IsVehicleTypeTable(t) ? 2 : 0;
    const uint16_t P = tab.pcCrc;
    if (K == 0xAAAA) {
        rep.Report(1 + texts, t);
        if (r.upload || r.autosync) {
            if (!(tab.mode & kModeDownload)) MarkUpload(tab);
        } else if (r.download) {
            MarkDownload(tab);
        }
        return;
    }
    if (P == kNoChecksum || K == P) return;
    rep.Report(2 + texts, t);
    if (tab.autoSyncUp && r.autosync) {
        MarkUploadInstead(tab);
    } else if (r.download || r.autosync) {
        if (!tab.autoSyncUp) MarkDownload(tab);
    } else if (r.upload) {
        if (!(tab.mode & kModeDownload)) MarkUpload(tab);
    }
}

// The device's checksum of a table; none for a vehicle type the project does not have.
std::optional<uint16_t> DeviceChecksum(const CVokPrj& vok, const CatalogueKey& k, int maxType) {
    if (!IsVehicleTypeTable(k.table)) return vok.deviceCrc[k.table];
    if (k.vehicleType > maxType) return std::nullopt;
    return vok.VehicleTypeCrc(k.table, k.vehicleType);
}

}  // namespace

void RunSyncTest(CTrovana3Doc& doc, const SharedState& shared, SyncReportState& report,
                 Console* console, unsigned device) {
    auto m = doc.LockModel();
    RunSyncTest(m, shared, report, console, device);
}

void RunSyncTest(ModelAccess& m, const SharedState& shared, SyncReportState& report,
                 Console* console, unsigned D) {
    const CVokPrj* vok = m.Vok(D);
    if (vok == nullptr || D == 0) return;
    const Releases r{shared.downloadRelease.load(), shared.uploadRelease.load(),
                     shared.autosyncRelease.load()};
    Reporter rep(report, console, D);
    const int maxType = m.glob.VehicleTypeLoopMax();
    for (unsigned n = 1; n <= kCatalogueSize; ++n) {
        CTabPrj* tab = m.Table(n);
        if (tab == nullptr) continue;
        const CatalogueKey k = SplitCatalogueNumber(n);
        if (k.device != 0 && k.device != D) continue;
        tab->tableNo = k.table;
        tab->device = k.device;
        tab->vehicleType = k.vehicleType;
        if (tab->mode == 0 || !(tab->mode & kModeUsed)) continue;
        if (tab->mode & kModeBlocked) {
            tab->retryCounter = static_cast<uint8_t>(kDownloadBudget);
            if (tab->mode & kModeAutosync) {
                const std::optional<uint16_t> K = DeviceChecksum(*vok, k, maxType);
                if (K && (*K == 0xAAAA || (tab->pcCrc != kNoChecksum && *K != tab->pcCrc)))
                    report.blockedDiffering = true;
            }
            continue;
        }
        if (tab->mode & kModeDownload) {
            tab->mode &= static_cast<uint8_t>(~kModeUpload);
            report.differences = true;
            continue;
        }
        if (tab->mode & kModeUpload) {
            tab->mode &= static_cast<uint8_t>(~kModeDownload);
            report.differences = true;
            continue;
        }
        if (!(tab->mode & kModeAutosync)) continue;
        if (const std::optional<uint16_t> K = DeviceChecksum(*vok, k, maxType))
            TestTable(*tab, *K, r, rep, k.table);
    }
}

bool UploadWouldTake(ModelAccess& m, unsigned D, unsigned n) {
    const CVokPrj* vok = m.Vok(D);
    const CTabPrj* tab = m.Table(n);
    if (vok == nullptr || D == 0 || tab == nullptr) return false;
    const CatalogueKey k = SplitCatalogueNumber(n);
    if (k.device != 0 && k.device != D) return false;
    if (!(tab->mode & kModeUsed) || (tab->mode & (kModeBlocked | kModeDownload))) return false;
    if (tab->mode & kModeUpload) return true;
    if (!(tab->mode & kModeAutosync)) return false;
    return DeviceChecksum(*vok, k, m.glob.VehicleTypeLoopMax()).has_value();
}

}  // namespace trovana
