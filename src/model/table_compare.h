#pragma once
// Comparing a table of the project with the same table as a device holds it, value by value and
// the way the editor shows the values: a layout block by segment row and field, the device
// parameter table by its fields, every other table by value index in its value type. Nothing of
// the project changes; taking the device's copy into the project is a separate, explicit step.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/document.h"

namespace trovana {

// One value of a table on both sides. A side that does not hold the value shows "-".
struct ComparedValue {
    std::string place;  // "Segment 16", "Leistungsmodul 3", "Index 7"; "" for a single field
    std::string field;  // "Ende", "Max. Fz.-Typ", "Wert"
    std::string pc;
    std::string device;
    bool differs = false;
};

// How the values of a table are laid out for the comparison.
enum class CompareLayout { Values, LayoutRows, ParameterFields };

// The layout of device table t with value type `type` and table class `tableClass`.
CompareLayout CompareLayoutFor(unsigned t, uint8_t type, int tableClass);

// Every value of the two copies of device table t (a layout block's segments are numbered from
// its block position). A difference in length comes first, as the field "Länge".
std::vector<ComparedValue> CompareTableValues(unsigned t, uint8_t type, int tableClass,
                                              std::span<const uint8_t> pc,
                                              std::span<const uint8_t> device);

enum class CompareOutcome { Equal, Differs, NotReadable };

// One table of the project against the device's copy.
struct TableComparison {
    uint16_t catalogue = 0;
    CatalogueKey key;
    std::string name;  // the definition's
    CompareOutcome outcome = CompareOutcome::NotReadable;
    std::string reason;  // why it could not be read
    std::vector<ComparedValue> values;
    size_t DifferingCount() const;
};

// Compares stored table n with the device's bytes; nullopt for `device` marks it not readable
// with `reason`. Reads the store only.
[[nodiscard]] TableComparison CompareWithProject(ModelAccess& m, uint16_t n,
                                                 const std::optional<std::vector<uint8_t>>& device,
                                                 const std::string& reason = {});

// The tables of device d a comparison reads when none are named: every used table of the
// device (its parameter table, layout blocks and other own tables), the global tables and the
// vehicle-type tables of every vehicle type of the project. `only` (device table numbers)
// narrows the choice; a table number without a stored table is skipped.
std::vector<uint16_t> TablesToCompare(ModelAccess& m, unsigned d,
                                      std::span<const unsigned> only = {});

enum class AdoptResult { NoTable, LengthRefused, Adopted };

// Puts `bytes` in place of table n's data: the length of its class (else refused, nothing
// changed), the PC checksum recomputed with its report, the project marked modified when the
// data changed.
[[nodiscard]] AdoptResult ReplaceTableData(ModelAccess& m, uint16_t n,
                                           std::span<const uint8_t> bytes);

// Takes the device's copy of table n into the project, as a table read from the device is
// stored: the length of its class, the data, the PC checksum recomputed with its report, the
// project marked modified when the data changed, and the table marked for the write-back that
// tells the device its change was taken.
[[nodiscard]] AdoptResult AdoptDeviceTable(ModelAccess& m, uint16_t n,
                                           std::span<const uint8_t> device);

}  // namespace trovana
