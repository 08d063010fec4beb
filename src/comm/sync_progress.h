#pragma once
// Where a synchronisation run stands, told from the communication thread as it goes: which
// device of how many, and which of that device's differing tables it is writing.

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace trovana {

struct DeviceStanding;

struct SyncProgress {
    unsigned device = 0;     // the device being brought into step
    size_t deviceIndex = 0;  // 1-based place of that device in the run's list
    size_t deviceCount = 0;  // devices in the run
    int table = -1;          // the table being written; -1: none (checksums being read)
    size_t tablesDone = 0;   // tables of this device written so far
    size_t tablesToDo = 0;   // tables of this device that differed at its start
    bool finished = false;   // the run has ended (completed or stopped)
    bool stopped = false;    // it ended by a stop
    bool offline = false;    // the device no longer answers (its connection status OFFLINE)
    size_t lateReplies = 0;  // replies of the device that came after their reply wait
    // With a report of the device: where its own tables stand.
    std::shared_ptr<const DeviceStanding> standing;
    // At the end of a run that writes the differing tables: the devices it did not reach (no
    // answer, or no device of the project), and those it reached but left differing (a write
    // not taken, the device lost on the way). The two lists hold no device twice.
    std::vector<unsigned> notReached;
    std::vector<unsigned> notInStep;
};

using SyncProgressObserver = std::function<void(const SyncProgress& progress)>;

}  // namespace trovana
