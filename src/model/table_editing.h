#pragma once
// The parameter table editor's part of the model: what it copies out of a stored table when it
// opens, and how it writes values and its window geometry back. The editor works on the copy;
// the model lock is held only for these calls.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "model/document.h"

namespace trovana {

enum class EditorOpenResult {
    InvalidNumber,  // "Ungültiger Tabellenindex !"
    Missing,        // "Tabelle nicht vorhanden !"
    ResizeFailed,   // "Error Rezise Table Data Len !": shown at its present length
    Resized,        // "Tabellenlänge korrigiert !"
    Ready,
};

struct EditorGeometry {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool Empty() const { return width <= 0 || height <= 0; }
    bool operator==(const EditorGeometry&) const = default;
};

struct EditorTable {
    EditorOpenResult result = EditorOpenResult::InvalidNumber;
    CatalogueKey key;
    std::string name;  // the definition's
    unsigned byteCount = 0;
    unsigned headerBytes = 0;
    // What the list shows: the layout rows 0..14 as 240 bytes for type 1, the 188-byte image for
    // type 12, the data for every other type.
    std::vector<uint8_t> shown;
    // The stored data as it was; tells a later change by someone else.
    std::vector<uint8_t> stored;
    EditorGeometry geometry;
    std::filesystem::path projectDir;
};

// Opens stored table n for the editor with the value type the opener chose. A length that
// differs from the definition is corrected first (the common prefix is kept).
[[nodiscard]] EditorTable OpenTableForEditing(ModelAccess& m, unsigned n, uint8_t type);

// The stored data of table n now; empty when there is none.
std::vector<uint8_t> StoredTableData(ModelAccess& m, unsigned n);

// Writes the cells back into stored table n and recomputes its checksum with a report. The
// layout block and the device parameter table are only shown: their data stay unchanged.
// false when there is no table n.
[[nodiscard]] bool StoreEditorValues(ModelAccess& m, unsigned n, uint8_t type,
                                     const std::vector<std::string>& values, bool hex);

// Remembers the editor window of table n; a changed geometry makes the next save rewrite the
// table's file.
void StoreEditorGeometry(ModelAccess& m, unsigned n, const EditorGeometry& geometry);

}  // namespace trovana
