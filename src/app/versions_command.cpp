// "Projekt → Versionen ...": the versions of the project's history beside the open project.
#include "app/versions_command.h"

#include "app/frame_ui.h"
#include "app/main_frame.h"
#include "dialogs/versions_dlg.h"
#include "guikit/model_events.h"
#include "model/document.h"
#include "model/table_status.h"

namespace trovana {

void VersionsCommand::OnVersions() {
    if (Blocked()) return;
    const auto mayChange = [this](uint16_t n) {
        int level = kAccessLevelAdmin;
        {
            auto m = doc_.LockModel();
            level = TableAccessLevel(m.glob(), SplitCatalogueNumber(n).table);
        }
        return CheckAccess(level) != 0;
    };
    VersionsDlg dialog(doc_, *events_, ui_, mayChange, &frame_);
    (void)ui_.RunTableEditor(dialog);
}

}  // namespace trovana
