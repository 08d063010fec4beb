// Texts of the layout table: building it from the device tables, its consistency test, its view's
// value checks and questions, and the checksum recomputation.
#include "text_exports.h"
#include "text_tables.h"

using textmodule::kEmpty;
using textmodule::SelectText;

namespace {

// One text to a line and unbroken, so that a text is found by searching for it.
// clang-format off

constexpr const char* kAnlTabEditFromVokTabText[] = {
    "Warning: Anlagentabelle Vok:%d Index:%d nicht vorhanden !",
    "Tabelle ignoriert !",
    "Warning: Anlagentabelle Vok:%d Index:%d nicht freigegeben (UNUSED) !",
    "Warning: Anlagentabelle Vok:%d Index:%d Länge falsch (%d) !",
    "Warning: Trovana Vok:%d nicht vorhanden !",
    "Warning: Trovana Vok:%d nicht freigegeben (UNUSED) !",
    "Warning: Trovana Vok:%d Länge falsch (%d statt %d Bytes) !",
    "Warning: Trovana Vok:%d Index %d Sync ausgeschaltet !",
    "Warning: Trovana Vok:%d Index %d Sync eingeschaltet !",
    "Warning: Trovana Vok:%d Tab %d Länge korrigiert (von %d nach %d) !",
    "Warning: Trovana Vok:%d Höchste Fz Nr. korrigiert (von %d nach %d) !",
    "Warning: Trovana Vok:%d Höchste Fz-Typ Nr. korrigiert (von %d nach %d) !",
    "Warning: Trovana Vok:%d Adresse des 1.IKB Moduls übernommen (alt:%d neu:%d)",
    "Warning: Trovana Vok:%d Offset Leistungsmodule übernommen (alt:%d neu:%d)",
    "Warning: Trovana Vok:%d VokTypCode übernommen (alt:%d neu:%d)",
    "Vok %d:Keine Texte gefunden <%s%s>",
    "Warning: Vok:%d Segment %d Beschreibung umgesetzt (vorher %d) !",
    "Warning: Vok:%d Segment %d Beschreibung gelöscht !",
};

// Indices 8 and 12 show the same limit line.
const char kIstMaxFzLaenge[] = "Ist: %ld (Max: %d [FzLaenge-700])";

// Several messages are a headline followed by a detail line at the next index: 7 and 8, 9 and 10,
// 11 and 12, 13 and 14, 15 and 16. They have to stay adjacent in meaning and number. The measured
// length in 8, 10 and 14 is %ld and needs a long, while the limit beside it is an int. Index 28
// mixes types as well: its last value is a string, not a number.
constexpr const char* kTestVokDataText[] = {
    "Warning: Fz Laenge in Projekt-Einstellungen < 700 mm !",
    "Laenge Kopplungssegmente nicht geprüft !",
    "Warning: Anlagentabelle Vok:%d Segment:%d ungueltig (Set to 9000+Segment) !",
    "Warning: Anlagentabelle Vok:%d Segment:%d - %d Overlap !",
    "Warning: Anlagentabelle Vok:%d Segment:%d IKB-Kopplung fehlt !",
    "Warning: Anlagentabelle Vok:%d Segment:%d AnlTab-Flag Kopplung fehlt !",
    "Warning: Anlagentabelle Vok:%d Segment:%d Segment-Laenge < 1 !",
    "Error: Anlagentabelle Vok:%d Segment:%d Laenge Kopplungsseg Ausfahrt !",
    kIstMaxFzLaenge,
    "Warning: Anlagentabelle Vok:%d Segment:%d Laenge Kopplungsseg Ausfahrt ?",
    "Ist: %ld (Min: %d + 700) Kontrolle !",
    "Error: Anlagentabelle Vok:%d Segment:%d Laenge Kopplungsseg Einfahrt !",
    kIstMaxFzLaenge,
    "Warning: Anlagentabelle Vok:%d Segment:%d Laenge Kopplungsseg Einfahrt ?",
    "Ist: %ld (Min: %d) Kontrolle !",
    "Error: Anlagentabelle Vok:%d Segment:%d Segment-Kopplung ? !",
    "Next / Prev nicht korrekt gesetzt !",
    "Warning: Kopplung %d: LocalSegment = 0 ? not checked !",
    "Warning: Kopplung %d: IKB-Adr = 0 ? ignored !",
    "Warning: Kopplung %d: RemVOK %d, RemSegment %d ? not checked !",
    "Kopplung %d Error: No RemVok Tabelle RemVok:%d",
    "Kopplung %d Error: No RemVok Tabelle: RemVok:%d",
    "Kopplung %d Error: No RemVok Data: RemVok:%d",
    "Kopplung %d Error: RemVok Table Size: RemVok:%d",
    "Warning: Kopplung %d Not Found: Segment %d -> RemVok:%d Segment: %d",
    "Warning: Kopplung %d: Verweis im Nachbar-Vok ist Falsch %d:%d -> %d:%d, Korrigieren ?",
    "Error : (Vok:%d Segment:%d Länge + Vok:%d Segment:%d Länge) = %d > Min. Fz. Länge = %d",
    "Done: %d Errors/Warnings",
    "Warning: Anlagentabelle Vok:%d Segment:%d (%d > %s)",
};

// These texts announce a correction but do not make it; the caller has to set the value that the
// text names. Index 1 corrects to the limit itself, 16777215 or 2^24 - 1, whereas 2 to 7 correct
// to 0. The limits are fixed wording and must match the checks that choose the text.
constexpr const char* kWarningText[] = {
    "Ungültiger Punkt - Reserviert",
    "Warning! Wert zu groß.\n\nKorrigiert auf 16777215",
    "Warning! Wert zu groß (Max: 238)\n\nIndex Hubhöhe korrigiert auf 0",
    "Warning! Wert zu groß (Max: 15)\n\nIndex Drehposition korrigiert auf 0",
    "Warning! Wert zu groß (Max: 15)\n\nIndex Abstand korrigiert auf 0",
    "Warning! Wert zu groß (Max: 15)\n\nIndex Fahrgeschwindigkeit korrigiert auf 0",
    "Warning! Wert zu groß (Max: 3)\n\nIndex Hubgeschwindigkeit korrigiert auf 0",
    "Warning! Wert zu groß (Max: 3)\n\nIndex Drehgeschwindigkeit korrigiert auf 0",
    "Ungültiges Feld",
};

// Indices 0 and 1 ask about deleting and inserting a row; 2 and 3 ask about the follow-up work on
// links and position points.
constexpr const char* kTextAddDelSegmentAnlView[] = {
    "Akt. Zeile/Segment in Anlagentabelle löschen ?",
    "Neue Zeile in Anlagentabelle einfügen ?",
    "Verknüpfungen in den angrenzenden Vok aktualisieren ?",
    "Positionspunkte anpassen ?",
};

// The two questions run in opposite directions: agreeing to index 0 goes ahead, agreeing to index
// 1 aborts.
constexpr const char* kTextMessageBoxesAnlTabView[] = {
    "Änderungen Übernehmen und neue Tabellen erzeugen ?",
    "Fehler gefunden ! Abbrechen ?",
};

// The argument count falls with the index: 0 takes table, Vok, index, FzTyp and length, 3 leaves
// out the length, and 4 leaves out FzTyp too. Indices 1 and 2 take none.
constexpr const char* kCalcPcCrcText[] = {
    "Tabelle [%d: Vok %d, Index %d, FzTyp %d]: Error: Länge=%d",
    "Try to set to 240 Bytes",
    "Not possible !",
    "Tabelle [%d: Vok %d, Index %d, FzTyp %d]: Crc changed",
    "Tabelle [%d: Vok %d, Index %d]: Crc changed",
};

// clang-format on

}  // namespace

// Knows indices 0 to 17. Where a text shows two values, their order matters: index 6 takes the
// length found and then the one expected, 9 to 11 take the old value before the new, and so do 12
// to 14. Index 15 takes two strings after the number and joins them without a separator, so "ab"
// and "cd" show as <abcd>.
const char* GetAnlTabEditFromVokTabText(uint32_t index) {
    return SelectText(kAnlTabEditFromVokTabText, index, kEmpty);
}

// Knows indices 0 to 28. Indices 20 and 21 differ by a single colon but are separate numbers, so
// merging them would shift the texts from 22 on.
const char* GetTestVokDataText(uint32_t index) {
    return SelectText(kTestVokDataText, index, kEmpty);
}

const char* GetWarningText(uint32_t index) {
    return SelectText(kWarningText, index, kEmpty);
}

const char* GetTextAddDelSegmentAnlView(uint32_t index) {
    return SelectText(kTextAddDelSegmentAnlView, index, kEmpty);
}

const char* GetTextMessageBoxesAnlTabView(uint32_t index) {
    return SelectText(kTextMessageBoxesAnlTabView, index, kEmpty);
}

const char* GetCalcPcCrcText(uint32_t index) {
    return SelectText(kCalcPcCrcText, index, kEmpty);
}
