#include "views/table_status_standing.h"

#include "comm/sync_standing.h"

namespace trovana {

namespace {

QString StandingText(TableStanding standing) {
    switch (standing) {
        case TableStanding::Pending:
            return QStringLiteral("die Übertragung steht an");
        case TableStanding::DeviceOwned:
            return QStringLiteral("die Tabelle des Vok gilt, sie wird nicht zum Vok gesendet");
        case TableStanding::NotReleased:
            return QStringLiteral("keine Freigabe, die Tabelle wird nicht übertragen");
        case TableStanding::Blocked:
            return QStringLiteral("Tabelle blockiert");
        case TableStanding::NotReadable:
            return QStringLiteral("Tabelle blockiert, das Vok sendet sie nicht");
        case TableStanding::Conflict:
            return QStringLiteral("in mehreren Vok verschieden geändert, keine Kopie wird übernommen");
    }
    return {};
}

const QString kDiffer = QStringLiteral("PC und Vok verschieden");

}  // namespace

StandingNotes StandingNotesOf(ModelAccess& m, const SharedState& shared, unsigned device) {
    StandingNotes notes;
    if (device == 0) return notes;
    for (const DifferingTable& t : StandingOf(m, shared, device).tables) {
        const QString why = StandingText(t.standing);
        notes.byCatalogue[static_cast<uint16_t>(t.catalogue)] =
            kDiffer + QStringLiteral(": ") + why;
        if (t.vehicleTypeTable && !notes.byVehicleTypeTable.contains(t.table)) {
            notes.byVehicleTypeTable[t.table] =
                kDiffer + QStringLiteral(" (Fahrzeugtyp %1): ").arg(t.vehicleType) + why;
        }
    }
    return notes;
}

QString DifferingNote(const StandingNotes& notes, uint16_t catalogue, unsigned table) {
    if (const auto it = notes.byCatalogue.find(catalogue); it != notes.byCatalogue.end())
        return it->second;
    if (const auto it = notes.byVehicleTypeTable.find(table); it != notes.byVehicleTypeTable.end())
        return it->second;
    return kDiffer + QStringLiteral(": nicht automatisch synchronisiert");
}

}  // namespace trovana
