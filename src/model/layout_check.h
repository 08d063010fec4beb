#pragma once
// The consistency test of a device's layout: gaps, overlaps, position range, segment lengths,
// coupling segments against the IKB coupling list, and each coupling against the neighbouring
// device. Returns the number of findings.

#include <cstdint>
#include <string>

#include "model/anlage_tabelle_edit.h"

namespace trovana {

class CTrovana3Doc;
class ModelAccess;

// On the document's layout edit model, to the console. A wrong reference in a neighbouring
// device is corrected when the user answers Yes (no user interface: No). Takes the model lock
// itself and releases it while a question is open.
uint16_t TestLayout(CTrovana3Doc& doc, int device);

// On the given edit model; every line is appended to `out` ending in "\n". Asks nothing and
// changes no stored table.
uint16_t TestLayout(ModelAccess& m, int device, CAnlageTabelleEdit& edit, std::string& out);
uint16_t TestLayout(CTrovana3Doc& doc, int device, CAnlageTabelleEdit& edit, std::string& out);

}  // namespace trovana
