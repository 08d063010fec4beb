#pragma once
// Opening a device's layout in the layout view: the document's edit model and the device's
// segment descriptions as they are on disk.

namespace trovana {

class CTrovana3Doc;

// Builds the document's layout edit model of device d and reads d's segment descriptions again.
// Takes the model lock itself; the file is read with it released.
void LoadLayoutEdit(CTrovana3Doc& doc, int device);

}  // namespace trovana
