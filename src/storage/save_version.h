#pragma once
// After a save that wrote every file: the project as it now lies is kept as a version in its
// history (storage/project_history.h), unless the document's settings turn that off. A failure
// of the history is one console line; the save stays successful.

#include "model/document.h"

namespace trovana {

void KeepSavedVersion(CTrovana3Doc& doc);

}  // namespace trovana
