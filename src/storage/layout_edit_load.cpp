#include "storage/layout_edit_load.h"

#include "model/document.h"
#include "model/layout_edit.h"
#include "storage/segment_text_file.h"

namespace trovana {

void LoadLayoutEdit(CTrovana3Doc& doc, int device) {
    {
        auto m = doc.LockModel();
        BuildLayoutEdit(m, device, m.layoutEdit());
    }
    if (device >= 0 && device < 77) LoadSegmentTexts(doc, device);
}

}  // namespace trovana
