#include "comm/sync_test.h"

#include "text/format.h"
#include "text/text_source.h"

namespace trovana {

namespace {

class Reporter {
  public:
    Reporter(SyncReportState& state, Console* console, unsigned device)
        : s_(state), console_(console), device_(device) {}
    // A run of differing entries of one table number prints one line.
    void Report(uint32_t textIndex, unsigned table) {
        // Only the number reported last is remembered, so differing tables 25, 25, 29 print two
        // lines, but 25, 29, 25 print three. With the report flag off, `differences` is not
        // touched here either.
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

}  // namespace

void RunSyncTest(CTrovana3Doc& doc, const SharedState& shared, SyncReportState& report,
                 Console* console, unsigned device) {
    auto m = doc.LockModel();
    RunSyncTest(m, shared, report, console, device);
}

void RunSyncTest(ModelAccess& m, const SharedState& shared, SyncReportState& report,
                 Console* console, unsigned D, JobMarks& marks) {
    const CVokPrj* vok = m.Vok(D);
    if (vok == nullptr || D == 0) return;
    const SyncReleases r{shared.downloadRelease.load(), shared.uploadRelease.load(),
                         shared.autosyncRelease.load()};
    Reporter rep(report, console, D);
    const int maxType = m.glob().VehicleTypeLoopMax();
    for (unsigned n = 1; n <= kCatalogueSize; ++n) {
        CTabPrj* tab = m.Table(n);
        if (tab == nullptr) continue;
        const CatalogueKey k = SplitCatalogueNumber(n);
        if (k.device != 0 && k.device != D) continue;
        tab->tableNo = k.table;
        tab->device = k.device;
        tab->vehicleType = k.vehicleType;
        const TableJudgement j =
            JudgeTable(marks, n, *tab, DeviceTableChecksum(*vok, k, maxType), r);
        ApplySyncMark(marks, n, *tab, j);
        switch (j.syncCase) {
            case SyncCase::Blocked:
                if (j.standing) report.blockedDiffering = true;
                break;
            case SyncCase::Marked:
                report.differences = true;
                break;
            case SyncCase::Differing:
                // Vehicle-type tables report texts 3 and 4 instead of 1 and 2.
                rep.Report((j.changedInDevice ? 1 : 2) + (IsVehicleTypeTable(k.table) ? 2 : 0),
                           k.table);
                break;
            case SyncCase::Skipped:
            case SyncCase::InStep:
                break;
        }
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
    return DeviceTableChecksum(*vok, k, m.glob().VehicleTypeLoopMax()).has_value();
}

}  // namespace trovana
