#include "comm/sync_test.h"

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

void TestPlainTable(CTabPrj& tab, uint16_t K, const Releases& r, Reporter& rep, unsigned t) {
    const uint16_t P = tab.pcCrc;
    if (K == 0xAAAA) {
        rep.Report(1, t);
        if (r.upload || r.autosync) {
            if (!(tab.mode & kModeDownload)) MarkUpload(tab);
        } else if (r.download) {
            MarkDownload(tab);
        }
        return;
    }
    if (P == kNoChecksum || K == P) return;
    rep.Report(2, t);
    if (tab.autoSyncUp && r.autosync) {
        MarkUploadInstead(tab);
    } else if (r.download || r.autosync) {
        if (!tab.autoSyncUp) MarkDownload(tab);
    } else if (r.upload) {
        if (!(tab.mode & kModeDownload)) MarkUpload(tab);
    }
}

// Vehicle-type tables follow the plain tables where the rules leave a case open: a table changed
// in the device is written back under the download release, and the device's version wins under
// the autosync release when the table is synchronised upwards.
void TestVehicleTypeTable(CTabPrj& tab, uint16_t K, const Releases& r, Reporter& rep, unsigned t) {
    const uint16_t P = tab.pcCrc;
    if (K == 0xAAAA) {
        rep.Report(3, t);
        if (r.upload || r.autosync) {
            if (!(tab.mode & kModeDownload)) MarkUpload(tab);
        } else if (r.download) {
            MarkDownload(tab);
        }
        return;
    }
    if (P == kNoChecksum || K == P) return;
    rep.Report(4, t);
    if (r.download || r.autosync) {
        if (!tab.autoSyncUp) {
            MarkDownload(tab);
        } else if (r.autosync) {
            MarkUploadInstead(tab);
        }
    } else if (r.upload) {
        if (!(tab.mode & kModeDownload)) MarkUpload(tab);
    }
}

}  // namespace

void RunSyncTest(CTrovana3Doc& doc, const SharedState& shared, SyncReportState& report,
                 Console* console, unsigned D) {
    auto lock = doc.LockModel();
    const CVokPrj* vok = doc.Vok(D);
    if (vok == nullptr || D == 0) return;
    const Releases r{shared.downloadRelease.load(), shared.uploadRelease.load(),
                     shared.autosyncRelease.load()};
    Reporter rep(report, console, D);
    const int maxType = doc.glob.VehicleTypeLoopMax();
    for (unsigned n = 1; n <= kCatalogueSize; ++n) {
        CTabPrj* tab = doc.Table(n);
        if (tab == nullptr) continue;
        const CatalogueKey k = SplitCatalogueNumber(n);
        if (k.device != 0 && k.device != D) continue;
        tab->tableNo = k.table;
        tab->device = k.device;
        tab->vehicleType = k.vehicleType;
        if (tab->mode == 0 || !(tab->mode & kModeUsed)) continue;
        if (tab->mode & kModeBlocked) {
            tab->retryCounter = static_cast<uint8_t>(kDownloadBudget);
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
        if (k.table < kFirstVehicleTypeTable) {
            TestPlainTable(*tab, vok->deviceCrc[k.table], r, rep, k.table);
        } else {
            if (k.vehicleType > maxType) continue;
            TestVehicleTypeTable(*tab, vok->VehicleTypeCrc(k.table, k.vehicleType), r, rep,
                                 k.table);
        }
    }
}

}  // namespace trovana
