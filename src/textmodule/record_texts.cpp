// The record exports: each writes all slots of the caller's record.
#include <iterator>

#include "text_exports.h"
#include "text_tables.h"

// The maker's line of the start screen is a build setting.
#ifndef TROVANA_MAKER_LINE
#error "TROVANA_MAKER_LINE must name the maker's line of the start screen"
#endif

using textmodule::FillRecord;
using textmodule::kAbbrechen;
using textmodule::kFz;
using textmodule::kGeschwDrehen;
using textmodule::kGeschwFahren;
using textmodule::kGeschwHeben;
using textmodule::kHilfe;
using textmodule::kIkbAdresse;
using textmodule::kMode;
using textmodule::kNr;
using textmodule::kOk;

namespace {

// One text to a line and unbroken, so that a text is found by searching for it.
// clang-format off

constexpr const char* kAllgTabEditText[] = {
    "Ungültiger Tabellenindex !",
    "Tabelle nicht vorhanden !",
    "Error Rezise Table Data Len !",
    "Tabellenlänge korrigiert !",
    "Tabelle :  %s    (PcIndex=%d)",
    "Index = %d",
    "Länge = %d",
    "Vok = %d",
    "Vok = Alle",
    "FzTyp = %d",
    "FzTyp = Alle",
    "Anz.Headerbytes = %d",
    "Typ : ",
    "Tabelle editieren",
    "dezimal",
    "hexadezimal",
    kAbbrechen,
    "Übernehmen",
    kOk,
    kMode,
    "Tabelle:",
    "Index:",
    "Länge:",
    "Vok:",
    "Frz.Typ:",
    "Nr. Header Bytes:",
    kNr,
    "Beschreibung.",
    "Werte.",
};
// Ties the table to the slot count in text_exports.h, which tells callers how large their record
// must be. A text added or dropped on one side alone stops the build, instead of overrunning the
// record or leaving a slot unset. The same check follows each table below. It compares counts, not
// order: two swapped texts still pass.
static_assert(std::size(kAllgTabEditText) == textmodule::kAllgTabEditTextSlots);

// Slots 5 and 6 are templates that need a number, such as "Routing Tabelle 2"; the other seven are
// complete names.
constexpr const char* kDefaultTableName[] = {
    "Fz. Parameter",
    kGeschwFahren,
    kGeschwHeben,
    kGeschwDrehen,
    "Abstand",
    "Routing Tabelle %d",
    "Anlage Tabelle %d",
    "Hubtabelle",
    "Drehtabelle",
};
static_assert(std::size(kDefaultTableName) == textmodule::kDefaultTableNameSlots);

constexpr const char* kFlagDlgText[] = {
    kOk,
    kAbbrechen,
    "Aktueller Wert:",
};
static_assert(std::size(kFlagDlgText) == textmodule::kFlagDlgTextSlots);

// One record serves three column groups, each starting with kNr: slots 0 to 16 describe the
// segments, 17 to 19 hold number, address and length, 20 to 22 number, AnlAdr and LogAdr.
constexpr const char* kHeaderTextTabAnlSeg[] = {
    kNr,
    "PosPkt",
    "Anfang",
    "Ende",
    "H",
    "D",
    "A",
    "Vf",
    "Vh",
    "Vd",
    "Flg",
    "P1",
    "P2",
    "N1",
    "N2",
    "Seg. Beschr.",
    "Seg. Länge",
    kNr,
    "Adr.",
    "Länge",
    kNr,
    "AnlAdr",
    "LogAdr",
};
static_assert(std::size(kHeaderTextTabAnlSeg) == textmodule::kHeaderTextTabAnlSegSlots);

// Runs parallel to slots 0 to 16 of kHeaderTextTabAnlSeg: slot 4 explains "H" as "Index heben",
// slot 11 explains "P1" as "Previous Segment 1". A column moved in one table has to move in the
// other; the checks on the counts would not notice.
constexpr const char* kHeaderTooltipTextTabAnlSeg[] = {
    "Segment Nummer",
    "Positionspunkt Nummer",
    "Segment Anfang",
    "Segment Ende",
    "Index heben",
    "Index drehen",
    "Index Abstand",
    kGeschwFahren,
    kGeschwHeben,
    kGeschwDrehen,
    "Flags",
    "Previous Segment 1",
    "Previous Segment 2",
    "Next Segment 1",
    "Next Segment 2",
    "Segment Beschreibung",
    "Segment Länge",
};
static_assert(std::size(kHeaderTooltipTextTabAnlSeg) == textmodule::kHeaderTooltipTextTabAnlSegSlots);

// Unlike the segment tooltips, these six do not pair slot by slot with the header texts above,
// where the group with address and length has just three.
constexpr const char* kHeaderTooltipTextTabIkb[] = {
    "Ikb Nummer",
    kIkbAdresse,
    "Lokal Segment",
    "Nachbar Vok",
    "Nachbar Segment",
    "Gesamte Länge Lokal Seg. + Nachbar Seg.",
};
static_assert(std::size(kHeaderTooltipTextTabIkb) == textmodule::kHeaderTooltipTextTabIkbSlots);

constexpr const char* kHeaderTooltipTextTabLstMod[] = {
    "Leistungsmodul Nummer",
    "Modul Bezeichnung",
    "Adresse im Vok",
    "Typ",
    "Segment",
    "Konfiguration",
};
static_assert(std::size(kHeaderTooltipTextTabLstMod) == textmodule::kHeaderTooltipTextTabLstModSlots);

// The first slot comes from the build, so TROVANA_MAKER_LINE has to expand to a quoted string; a
// bare word would not compile as a text pointer. The #ifndef above catches a missing setting with
// a clear message. The key lines skip F6.
constexpr const char* kOpeningText[] = {
    TROVANA_MAKER_LINE,
    " F1 -> Hilfe",
    " F2 -> Projekt speichern",
    " F3 -> Projekt laden",
    " F4 -> Tabellen Status",
    " F5 -> Tabelle Anlage",
    " F7 -> Vok Anwahl",
};
static_assert(std::size(kOpeningText) == textmodule::kOpeningTextSlots);

constexpr const char* kStaticTextAnlView[] = {
    "Offset Leistungsmodul:",
    "Adr. 1. IKB-Modul:",
    "Vok Typ Code:",
    "Leistungsmodul",
    kHilfe,
    "Taschenrechner",
};
static_assert(std::size(kStaticTextAnlView) == textmodule::kStaticTextAnlViewSlots);

// The slots do not follow the order of the subject: the highest Vok number is slot 6, the lowest
// slot 20. Sorting them would put the wrong caption on a field for callers that use the slot
// number. Slots 12 to 18 are the column headings of the table configuration.
constexpr const char* kStaticTextGlobParamDlg[] = {
    "Projekt Paramter",
    "Projekt Paramter :",
    "Projekt Name :",
    "Protokoll :",
    "Anz. PosBits vom Fz :",
    "Sprache :",
    "Max. Vok Nummer :",
    "Max Fz. Nummer :",
    "Max Fz.-Typ :",
    "Min Fz-Länge :",
    "Tabellen Konfiguration :",
    kAbbrechen,
    kNr,
    "Name",
    kMode,
    "Anz. byte",
    "Tabellen Type",
    "Header",
    "Freigabe",
    kHilfe,
    "Min. Vok Nr. :",
    "Kommunikation Typ :",
    "Ikb Adressen",
};
static_assert(std::size(kStaticTextGlobParamDlg) == textmodule::kStaticTextGlobParamDlgSlots);

// Slots 0 to 2 name the three kinds of table; slots 8 to 11 are field labels ending in a colon.
constexpr const char* kStaticTextTabStatusView[] = {
    "Einfache Tabellen",
    "Vok Tabellen",
    "Fahrzeugtyp Tabellen",
    "Fahrzeugtyp Nr. :",
    "Tabelle Editieren",
    kHilfe,
    "Tabelle kopieren",
    "Tabelle einfügen",
    "Tab Idx :",
    "Fz Typ :",
    "Tabelle Typ :",
    "Tabelle Länge :",
};
static_assert(std::size(kStaticTextTabStatusView) == textmodule::kStaticTextTabStatusViewSlots);

// Slots 4 to 7 pair the single action with the one for all: add and add all, then remove and
// remove all. Slots 10 and 11 caption the available and the chosen Voks.
constexpr const char* kSyncDlgText[] = {
    kOk,
    kAbbrechen,
    "Synchronisieren",
    "Stop",
    "Hinzufügen",
    "Alle hinzufügen",
    "Löschen",
    "Alle löschen",
    "Vok-Synchronisation",
    "Vok-Auswahl",
    "Vorhandene Vok's",
    "Ausgewählte Vok's",
};
static_assert(std::size(kSyncDlgText) == textmodule::kSyncDlgTextSlots);

constexpr const char* kTextIkbView[] = {
    kNr,
    kFz,
    "Weg",
};
static_assert(std::size(kTextIkbView) == textmodule::kTextIkbViewSlots);

// clang-format on

}  // namespace

// The caller owns the record and provides room for kAllgTabEditTextSlots pointers; the function
// gets no length and cannot check it. The texts themselves stay with the module and must not be
// freed. In this record slots 7 and 8, and 9 and 10, are alternatives: a template for one number
// and a fixed text for "Alle". The exports below work the same way with their own tables.
const char** GetAllgTabEditText(const char** record) {
    return FillRecord(kAllgTabEditText, record);
}

const char** GetDefaultTableName(const char** record) {
    return FillRecord(kDefaultTableName, record);
}

const char** GetFlagDlgText(const char** record) {
    return FillRecord(kFlagDlgText, record);
}

// Needs room for 23 pointers, six more than the tooltip record of the same name, so a record sized
// for the tooltips is too small here.
const char** GetHeaderTextTabAnlSeg(const char** record) {
    return FillRecord(kHeaderTextTabAnlSeg, record);
}

const char** GetHeaderTooltipTextTabAnlSeg(const char** record) {
    return FillRecord(kHeaderTooltipTextTabAnlSeg, record);
}

const char** GetHeaderTooltipTextTabIkb(const char** record) {
    return FillRecord(kHeaderTooltipTextTabIkb, record);
}

const char** GetHeaderTooltipTextTabLstMod(const char** record) {
    return FillRecord(kHeaderTooltipTextTabLstMod, record);
}

// Slot 0 receives the build's maker line, slots 1 to 6 the key hints.
const char** GetOpeningText(const char** record) {
    return FillRecord(kOpeningText, record);
}

const char** GetStaticTextAnlView(const char** record) {
    return FillRecord(kStaticTextAnlView, record);
}

const char** GetStaticTextGlobParamDlg(const char** record) {
    return FillRecord(kStaticTextGlobParamDlg, record);
}

const char** GetStaticTextTabStatusView(const char** record) {
    return FillRecord(kStaticTextTabStatusView, record);
}

const char** GetSyncDlgText(const char** record) {
    return FillRecord(kSyncDlgText, record);
}

const char** GetTextIkbView(const char** record) {
    return FillRecord(kTextIkbView, record);
}
