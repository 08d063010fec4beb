#include "storage/save_version.h"

#include "storage/project_history.h"
#include "text/format.h"

namespace trovana {

void KeepSavedVersion(CTrovana3Doc& doc) {
    if (!doc.settings.keepVersions) return;
    std::filesystem::path dir;
    std::filesystem::path mainFile;
    {
        auto m = doc.LockModel();
        if (!m.location().HasLocation()) return;
        dir = m.location().projectDir;
        mainFile = m.location().MainFilePath();
    }
    const VersionRecordResult r = RecordProjectVersion(dir, mainFile, ThisProcessAuthor());
    if (!r.error.empty())
        doc.AddConsoleLine(
            FormatText("History: this save was not kept as a version (%s)", {r.error}));
}

}  // namespace trovana
