#pragma once
// What a backup asks each device for, and how the tables read go into the project that becomes
// the backup: each device's own tables from that device, the tables shared by all devices from
// the first device in the order of preference that delivered them (the project's selected
// device, then the devices as chosen). A table no device delivered keeps the project's data,
// and the backup's report says so.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "comm/plant_backup.h"
#include "model/document.h"

namespace trovana {

// One side read request per device (a device named again is left out): every table a
// comparison reads of it (model/table_compare.h).
std::vector<SideReadRequest> BackupRequests(ModelAccess& m, const std::vector<uint8_t>& devices);

struct BackupTaken {
    // Devices that did not answer, in the order read.
    std::vector<unsigned> silent;
    // Tables that kept the project's data, with the device asked (0: every device asked for a
    // shared table) and why.
    struct Kept {
        uint16_t catalogue = 0;
        unsigned device = 0;
        std::string reason;
    };
    std::vector<Kept> kept;
    // Where the shared tables came from (0: none read), and those that came from another
    // device (its number) since that one did not give them.
    unsigned sharedFrom = 0;
    std::vector<std::pair<uint16_t, unsigned>> sharedElsewhere;
    size_t tablesRead = 0;
    bool Complete() const { return silent.empty() && kept.empty(); }
};

// Puts the tables read in place of the project's (see above). `preferred`: the device whose
// copy of a shared table is taken first.
BackupTaken TakeBackup(ModelAccess& m, const std::vector<BackedUpDevice>& read, unsigned preferred);

// The report of a backup, a plain text of tab-separated lines: a heading with the source, one
// line per device ("device", number, "read" with the count, or "no answer" with "the project's
// tables kept"), the device of the shared tables and each shared table that came from another
// ("from device" D), then one line per table that kept the project's data.
std::string BackupReport(const std::string& source, const std::string& when,
                         const std::vector<BackedUpDevice>& read, const BackupTaken& taken);

// The report's name in the backup's folder, beside the main project file.
inline constexpr const char* kBackupReportFile = "backup-report.txt";

// The devices a backup's report names as not answering, in its order.
std::vector<unsigned> DevicesWithoutAnswer(std::string_view report);

}  // namespace trovana
