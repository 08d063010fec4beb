#pragma once
// Synchronisation test: decides from the checksums and the releases which tables are to be read
// from a device (Upload) or written to it (Download).

#include <cstdint>

#include "comm/shared_state.h"
#include "model/console.h"
#include "model/document.h"
#include "model/job_marks.h"
#include "model/sync_judgement.h"

namespace trovana {

// Report variables of the communication thread.
struct SyncReportState {
    bool reportFlag = false;          // the test may print
    uint8_t lastReportedTable = 255;  // 255 = none
    bool differences = false;
    // A synchronised table whose device copy differs is blocked after its retries: the report
    // finds nothing to do, yet PC and device do not agree.
    bool blockedDiffering = false;
};

// What the synchronisation test of one visit found for the selected device.
struct SyncReport {
    unsigned device = 0;
    // Tables differ or jobs are pending (the report's "Tabellen stimmen nicht überein").
    bool differences = false;
    bool blockedDiffering = false;
    // The one judgement of "in step": nothing to do and nothing left differing.
    bool InStep() const { return !differences && !blockedDiffering; }
};

// Runs the test for device D (1..75) on the communication thread; takes the model lock.
void RunSyncTest(CTrovana3Doc& doc, const SharedState& shared, SyncReportState& report,
                 Console* console, unsigned device);
// The same under the held lock, with the job marks `marks` keeps (the project's by default).
void RunSyncTest(ModelAccess& m, const SharedState& shared, SyncReportState& report,
                 Console* console, unsigned device, JobMarks& marks = ProjectMarks());

// Whether the test for device D under the upload release takes stored table n from the device
// once the PC's copy differs from the device's (an edit): a used table of D or a shared one
// that is synchronised and neither blocked nor marked for download, or one already marked for
// upload. Decides by the table's marks alone, whatever release is on.
[[nodiscard]] bool UploadWouldTake(ModelAccess& m, unsigned device, unsigned n);

}  // namespace trovana
