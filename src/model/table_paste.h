#pragma once
// Copying one stored table onto another of the same type and length (the table status view's
// "Tabelle kopieren" and "Tabelle einfügen").

#include <cstdint>

#include "model/document.h"

namespace trovana {

// The table remembered by "Tabelle kopieren"; catalogue 0: nothing copied.
struct CopiedTable {
    uint16_t catalogue = 0;
    unsigned table = 0;
    unsigned device = 0;
    unsigned vehicleType = 0;
};

enum class PasteResult {
    NoTable,        // either table does not exist: nothing happens
    SameTable,      // nothing happens, nothing is said
    TypesDiffer,    // "Unterschiedliche Tabelle Typen !!..."
    LengthsDiffer,  // "Unterschiedliche Tabelle Länge !!..."
    Copied,
};

// Pastes the copied table onto stored table `target` (device table number targetTable). The
// definitions' types and byte counts must agree, and so must the lengths the two tables hold
// now: a table read from a device may hold another length than its definition, and a shorter
// source must never be read past its end. After a copy the target's checksum is recomputed
// with a report.
[[nodiscard]] PasteResult PasteTable(ModelAccess& m, const CopiedTable& source, uint16_t target,
                                     unsigned targetTable);

// What PasteTable would do, without copying: Copied when it would copy.
[[nodiscard]] PasteResult CheckPaste(ModelAccess& m, const CopiedTable& source, uint16_t target,
                                     unsigned targetTable);

}  // namespace trovana
