#pragma once
// Where a device's synchronisation stands: every table that still differs between the PC and
// the device, and whether the running connection can still change it under the releases that
// are on. A run ends once nothing can change any more, and then says why each table is left.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "comm/shared_state.h"
#include "model/document.h"
#include "model/job_marks.h"
#include "model/sync_judgement.h"

namespace trovana {

struct DifferingTable {
    unsigned catalogue = 0;
    unsigned table = 0;
    unsigned vehicleType = 0;
    bool vehicleTypeTable = false;
    TableStanding standing = TableStanding::Pending;
};

struct DeviceStanding {
    unsigned device = 0;
    std::vector<DifferingTable> tables;  // in catalogue order
    bool InStep() const { return tables.empty(); }
    // Tables differ, and nothing the connection does can change them any more. (With nothing
    // differing, the device's next report tells whether it agrees.)
    bool Settled() const;
    size_t Count(TableStanding standing) const;
};

// The standing of device D's tables and the shared ones, judged as the synchronisation test
// judges them (the one judgement of a table, the device's last reported checksums), without
// marking any; with the job marks `marks` keeps (the project's by default).
DeviceStanding StandingOf(ModelAccess& m, const SharedState& shared, unsigned device,
                          const JobMarks& marks = ProjectMarks());

// A table's part in the judgement, copied out of the project.
struct TableFacts {
    uint8_t mode = 0;
    bool autoSyncUp = false;
    uint16_t pcCrc = kNoChecksum;
};
using TableFactsList = std::vector<std::optional<TableFacts>>;  // by catalogue number
TableFactsList TableFactsOf(ModelAccess& m);
// The same judgement on copies: device D's record and the tables' facts.
DeviceStanding StandingFrom(unsigned device, const CVokPrj& vok, const TableFactsList& tables,
                            int maxVehicleType, const SyncReleases& releases);

// "download", "upload", "autosync" or "no release".
std::string ReleaseName(const SharedState& shared);
// One line per differing table: "Vok 1: Index 25: not in step: device-owned under the download
// release"; a vehicle-type table adds its type ("Index 29 tr.[2]").
std::vector<std::string> StandingLines(const DeviceStanding& standing, const SharedState& shared);

}  // namespace trovana
