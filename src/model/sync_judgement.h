#pragma once
// How the synchronisation judges one table: whether PC and device disagree about it, the mark
// the synchronisation test gives it (none, Upload, Download) and, when it is not in step, where
// it stands. The test applies the mark, the standing of a device reports it, the
// synchronisation run and the table status lists ask the same judgement.

#include <cstdint>
#include <optional>

#include "model/catalogue.h"
#include "model/job_marks.h"
#include "model/tab_prj.h"
#include "model/vok_prj.h"

namespace trovana {

inline constexpr int8_t kUploadBudget = 5;
inline constexpr int8_t kDownloadBudget = 3;

// The three releases of the synchronisation.
struct SyncReleases {
    bool download = false;
    bool upload = false;
    bool autosync = false;
};

enum class SyncMark : uint8_t { None, Upload, Download };

enum class TableStanding : uint8_t {
    // A transfer is marked, or the next synchronisation test marks one.
    Pending,
    // The device's copy wins under the release that is on (an Autosync/Up table under the
    // download release): it is never written to the device.
    DeviceOwned,
    // No release lets the table move in either direction.
    NotReleased,
    // Blocked after its retries (a write that kept failing, or a table without data).
    Blocked,
    // Blocked after its retries while it was to be read: the device does not give it.
    NotReadable,
    // A shared table changed differently inside more than one device: neither copy is taken
    // (the parallel run's finding; the judgement of one table never gives it).
    Conflict,
};

// How the synchronisation test meets a table.
enum class SyncCase : uint8_t {
    // Not used, or neither marked nor synchronised automatically, or no device checksum.
    Skipped,
    // Blocked after its retries: its retry budget is renewed, nothing moves.
    Blocked,
    // A transfer is marked already: it stays, a mark of the other direction is dropped.
    Marked,
    // Synchronised automatically, the checksums agree.
    InStep,
    // Synchronised automatically, the checksums differ: reported, and marked as the releases say.
    Differing,
};

struct TableJudgement {
    SyncCase syncCase = SyncCase::Skipped;
    // PC and device disagree about the table by their checksums.
    bool differs = false;
    // The device reports the table changed in it.
    bool changedInDevice = false;
    // The mark the table carries after the test, and whether the test sets it now (with a
    // fresh retry budget).
    SyncMark mark = SyncMark::None;
    bool freshMark = false;
    // Not in step: why; none when in step or not synchronised.
    std::optional<TableStanding> standing;
    // The synchronisation run writes the table: no transfer marked, not blocked, not
    // Autosync/Up, used or synchronised automatically, and its PC copy differs.
    bool runSends = false;
};

// The synchronisation's view of a pair of checksums: a table changed in the device, or a PC
// checksum the device does not hold.
bool ChecksumsDiffer(uint16_t pc, uint16_t device);

// Judges a table from its mode bits, its checksum and the device's (none: the device has no
// checksum for it) under the releases.
TableJudgement JudgeTable(uint8_t mode, bool autoSyncUp, uint16_t pcCrc,
                          std::optional<uint16_t> deviceCrc, const SyncReleases& releases);
// Table n with the job marks `marks` keeps for it.
inline TableJudgement JudgeTable(const JobMarks& marks, unsigned n, const CTabPrj& tab,
                                 std::optional<uint16_t> deviceCrc,
                                 const SyncReleases& releases = {}) {
    return JudgeTable(marks.Mode(n, tab), tab.autoSyncUp != 0, tab.pcCrc, deviceCrc, releases);
}
// With the project's own marks.
inline TableJudgement JudgeTable(const CTabPrj& tab, std::optional<uint16_t> deviceCrc,
                                 const SyncReleases& releases = {}) {
    return JudgeTable(tab.mode, tab.autoSyncUp != 0, tab.pcCrc, deviceCrc, releases);
}

// Sets the judged mark and retry budget of table n in `marks`, as the synchronisation test does.
void ApplySyncMark(JobMarks& marks, unsigned n, CTabPrj& tab, const TableJudgement& judgement);

// The device's checksum of a table as the synchronisation test compares it; none for a
// vehicle type above the project's highest.
std::optional<uint16_t> DeviceTableChecksum(const CVokPrj& vok, const CatalogueKey& key,
                                            int maxVehicleType);

}  // namespace trovana
