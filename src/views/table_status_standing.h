#pragma once
// What becomes of each table that differs between the PC and a device under the releases that
// are on, as a note for the table status view's differing rows.

#include <QString>
#include <cstdint>
#include <map>

#include "comm/shared_state.h"
#include "model/document.h"

namespace trovana {

// Notes for the tables of device d and the shared ones that differ: by catalogue number, and
// for a vehicle-type table by its table number too (the first differing vehicle type).
struct StandingNotes {
    std::map<uint16_t, QString> byCatalogue;
    std::map<unsigned, QString> byVehicleTypeTable;
};
StandingNotes StandingNotesOf(ModelAccess& m, const SharedState& shared, unsigned device);

// The note of a differing row of table t: its standing's; for a vehicle-type table whose shown
// type agrees, the differing type's; for a table the synchronisation leaves alone the plain
// difference.
QString DifferingNote(const StandingNotes& notes, uint16_t catalogue, unsigned table);

}  // namespace trovana
