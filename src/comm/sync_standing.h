#pragma once
// Where a device's synchronisation stands: every table that still differs between the PC and
// the device, and whether the running connection can still change it under the releases that
// are on. A run ends once nothing can change any more, and then says why each table is left.

#include <cstdint>
#include <string>
#include <vector>

#include "comm/shared_state.h"
#include "model/document.h"

namespace trovana {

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
    // A shared table changed differently inside more than one device: neither copy is taken.
    Conflict,
};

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
// judges them (Autosync tables, the device's last reported checksums), without marking any.
DeviceStanding StandingOf(ModelAccess& m, const SharedState& shared, unsigned device);

// "download", "upload", "autosync" or "no release".
std::string ReleaseName(const SharedState& shared);
// One line per differing table: "Vok 1: Index 25: not in step: device-owned under the download
// release"; a vehicle-type table adds its type ("Index 29 tr.[2]").
std::vector<std::string> StandingLines(const DeviceStanding& standing, const SharedState& shared);

}  // namespace trovana
