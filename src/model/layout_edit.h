#pragma once
// The layout edit model of one device and its two conversions to and from the device tables
// (layout blocks and parameter table), the field setters of the layout view, and the
// renumbering of references when a segment row is inserted or deleted.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/anl_tab.h"
#include "model/anlage_tabelle_edit.h"

namespace trovana {

class CTrovana3Doc;
class ModelAccess;

// Field columns of an edit row (also the column order of the layout view).
enum LayoutColumn : int {
    kColSegment = 0,
    kColPosPkt = 1,
    kColBegin = 2,
    kColEnd = 3,
    kColH = 4,
    kColD = 5,
    kColA = 6,
    kColVf = 7,
    kColVh = 8,
    kColVd = 9,
    kColFlags = 10,
    kColP1 = 11,
    kColP2 = 12,
    kColN1 = 13,
    kColN2 = 14,
};

// A segment reference whose segment was deleted.
inline constexpr uint8_t kDeletedSegment = 99;

// One device row (16 bytes) unpacked into an edit row, and packed back. Positions keep their
// low 24 bits on the device.
CANL_TAB EditRowFromDevice(std::span<const uint8_t> deviceRow);
void DeviceRowFromEdit(const CANL_TAB& row, std::span<uint8_t> deviceRow);

// Whether building an edit model takes the parameter table's first IKB address, power-module
// offset and type code into the device record (the layout view), or leaves the record as it is
// (a report, which changes no stored data). The console warnings are the same.
enum class RecordAdoption { Adopt, Keep };

// Builds the edit model of device d from its layout blocks and parameter table (the document's
// own model is m.layoutEdit()). Adoptions into the device record and the console warnings happen
// here; segment descriptions are read by the storage layer (LoadLayoutEdit).
void BuildLayoutEdit(ModelAccess& m, int device, CAnlageTabelleEdit& edit,
                     RecordAdoption adoption = RecordAdoption::Adopt);
void BuildLayoutEdit(CTrovana3Doc& doc, int device, CAnlageTabelleEdit& edit);

// Writes the document's layout edit model back into device d's layout blocks and parameter
// table, then recomputes all checksums.
void StoreLayoutEdit(ModelAccess& m, int device);
void StoreLayoutEdit(CTrovana3Doc& doc, int device);
// The stored tables (catalogue numbers) StoreLayoutEdit writes for device d: its layout blocks
// and its parameter table.
std::vector<unsigned> LayoutStoreTables(ModelAccess& m, int device);

// One value into the edit model by column; 8-bit fields take the low byte, the position point
// the low 16 bits, begin and end the low 32 bits. Rows or entries outside the model are ignored.
void SetLayoutField(CAnlageTabelleEdit& edit, int row, int column, int64_t value);
// Columns: 0 address, 1 type, 2 segment, 3 parametrisation.
void SetPowerModuleField(CAnlageTabelleEdit& edit, int entry, int column, int64_t value);
// Columns: 0 IKB address, 1 local segment, 2 neighbouring device, 3 neighbouring segment.
void SetCouplingField(CAnlageTabelleEdit& edit, int entry, int column, int64_t value);

// Renumbering the references of an edit model after the view removed or inserted row s:
// whether the view must redraw (insertion: only when a neighbouring device's coupling followed),
// whether any reference in the model changed (the view refills then, so that its next hand-over
// to the model keeps the new numbers), and the texts for neighbouring devices whose coupling
// could not follow (shown with ShowNeighbourErrors once the lock is released).
struct SegmentRenumbering {
    bool redraw = false;
    bool referencesChanged = false;
    std::vector<std::string> errors;
};
[[nodiscard]] SegmentRenumbering DeleteSegment(ModelAccess& m, CAnlageTabelleEdit& edit,
                                               int segment, int device, bool updateNeighbours);
[[nodiscard]] SegmentRenumbering InsertSegment(ModelAccess& m, CAnlageTabelleEdit& edit,
                                               int segment, int device, bool updateNeighbours);
// On the document's own edit model (m.layoutEdit()).
[[nodiscard]] SegmentRenumbering DeleteSegment(ModelAccess& m, int segment, int device,
                                               bool updateNeighbours);
[[nodiscard]] SegmentRenumbering InsertSegment(ModelAccess& m, int segment, int device,
                                               bool updateNeighbours);
// A message box each, or console lines without a user interface.
void ShowNeighbourErrors(CTrovana3Doc& doc, const std::vector<std::string>& errors);
// Renumber the document's edit model and show the errors: 1 when the view must redraw, else 0.
int DeleteSegment(CTrovana3Doc& doc, int segment, int device, bool updateNeighbours);
int InsertSegment(CTrovana3Doc& doc, int segment, int device, bool updateNeighbours);

}  // namespace trovana
