// Texts of the main window, the dialogs and the table editors.
#include "text_exports.h"
#include "text_tables.h"

using textmodule::kEmpty;
using textmodule::kIkbAdresse;
using textmodule::SelectText;

namespace {

// One text to a line and unbroken, so that a text is found by searching for it.
// clang-format off

const char kNoWarning[] = " - ";

// The limits 75, 999 and 50 are written out in the texts, so a changed limit has to be changed
// here as well. Indices 1 and 3 describe the same conflict between minimum and maximum, worded for
// the field that was entered.
constexpr const char* kParamDlgWarningText[] = {
    "Die eingegebene maximale VOK Nummer ist kleiner als 1.\nBitte überprüfen sie ihre Eingabe!",
    "Die eingegebene maximale VOK Nummer ist kleiner als die minimale VOK Nummer.\nBitte überprüfen sie ihre Eingabe!",
    "Die eingegebene minimale VOK Nummer ist kleiner als 1.\nBitte überprüfen sie ihre Eingabe!",
    "Die eingegebene minimale VOK Nummer ist größer als die maximale VOK Nummer.\nBitte überprüfen sie ihre Eingabe!",
    "Die eingegebene maximale VOK Nummer ist größer als 75.\nBitte überprüfen sie ihre Eingabe!",
    "Die eingegebene minimale VOK Nummer ist größer als 75.\nBitte überprüfen sie ihre Eingabe!",
    "Die eingegebene maximale Fahrzeugnummer ist größer als 999.\nBitte überprüfen sie ihre Eingabe!",
    "Die eingegebene maximale Fahrzeugnummer ist kleiner als 0.\nBitte überprüfen sie ihre Eingabe!",
    "Die eingegebene maximale Fahrzeugtypnummer ist größer als 50.\nBitte überprüfen sie ihre Eingabe!",
    "Die eingegebene maximale Fahrzeugtypnummer ist kleiner als 0.\nBitte überprüfen sie ihre Eingabe!",
    "Die eingegebene Fahrzeuglänge ist kleiner als 1.\nBitte überprüfen sie ihre Eingabe!",
    "Fehler",
};

// The position is the table type code. From 2 to 11 the even codes are unsigned and the next odd
// one is the signed form with the same byte order: 4 and 5 are both two bytes H/L. The extra
// blanks after "Signed" make it as long as "Unsigned", which keeps the columns aligned in a
// fixed-width font.
constexpr const char* kTableTypeText[] = {
    "Not defined",
    "Anlagen-Tabelle",
    "Unsigned 1 Byte",
    "Signed   1 Byte",
    "Unsigned 2 Byte H/L",
    "Signed   2 Byte H/L",
    "Unsigned 2 Byte L/H",
    "Signed   2 Byte L/H",
    "Unsigned 3 Byte M/H/L",
    "Signed   3 Byte M/H/L",
    "Unsigned 3 Byte L/H/M",
    "Signed   3 Byte L/H/M",
    "Vok Param. Tabelle",
};

// Indices 2 and 3 take the table length. A length of 5 divides by neither 2 nor 3, so either text
// could apply; the type being edited decides.
constexpr const char* kTextErrorAllgTable[] = {
    "Tabellentyp ist nicht definiert !",
    "Edit Anlagentabelle benutzen !",
    "Tabellen Länge = %d (Nicht durch 2 teilbar)\nDie Tabelle kann nicht als eine 2 Bytes tabelle editiert werden\nBitte Typ oder Tabelle Länge in den Projekt Paramteren ändern ",
    "Tabellen Länge = %d (Nicht durch 3 teilbar)\nDie Tabelle kann nicht als eine 3 Bytes tabelle editiert werden\nBitte Typ oder Tabelle Länge in den Projekt Paramteren ändern ",
    "Tabelle in Hexadezimal Modus editieren ?",
    "Header : Länge nicht korrekt !",
};

constexpr const char* kTextErrorCopyTable[] = {
    "Unterschiedliche Tabelle Typen !!\nDie Tabelle konnte nicht kopiert werden",
    "Unterschiedliche Tabelle Länge !!\nDie Tabelle konnte nicht kopiert werden",
};

constexpr const char* kTextErrorPassword[] = {
    "Falsches Passwort !",
    "Bitte geben Sie das Admin Passwort ein",
};

// Indices 2 and 4 take a number and index 5 a project name as a string, so the index decides the
// argument type.
constexpr const char* kTextGeneral[] = {
    "Änderungen speichern ?",
    "Möchten sie die Änderungen speichern ?",
    "Maximum Vok Nummer ist %d!!",
    "Die Datei Vokcfg.inf wurde nicht gefunden",
    "Minimum Vok Nummer ist %d!!",
    "Projekt %s schließen ?",
};

constexpr const char* kTextIpOptionsDlg[] = {
    "Vok Nr.",
    kIkbAdresse,
};

// clang-format on

}  // namespace

// The one export here that falls back to kNoWarning: index 12 and above give " - ".
const char* GetParamDlgWarningText(uint32_t index) {
    return SelectText(kParamDlgWarningText, index, kNoWarning);
}

// The mask drops the upper bits before the lookup, so 0x0102 reads as type 2, "Unsigned 1 Byte".
// Without it such a value would be out of range and give the fallback.
const char* GetTableTypeText(uint32_t type) {
    return SelectText(kTableTypeText, type & 0xFFu, kEmpty);
}

const char* GetTextErrorAllgTable(uint32_t index) {
    return SelectText(kTextErrorAllgTable, index, kEmpty);
}

const char* GetTextErrorCopyTable(uint32_t index) {
    return SelectText(kTextErrorCopyTable, index, kEmpty);
}

const char* GetTextErrorPassword(uint32_t index) {
    return SelectText(kTextErrorPassword, index, kEmpty);
}

const char* GetTextGeneral(uint32_t index) {
    return SelectText(kTextGeneral, index, kEmpty);
}

const char* GetTextIpOptionsDlg(uint32_t index) {
    return SelectText(kTextIpOptionsDlg, index, kEmpty);
}

// The index is ignored and each call gives kEmpty. The export has to stay, since the program looks
// the functions of a module up by name.
const char* GetTextAt(uint32_t /*index*/) {
    return kEmpty;
}

// A single fixed text, hence no index; the literal has static storage, so the pointer outlives the
// call.
const char* GetStaticVokNr(void) {
    return "Vok nr. :";
}

const char* GetTextViewBlocked(void) {
    return "Option nicht möglich.\nBitte drücken Sie OK";
}
