#include "cli/project_session.h"

#include "platform/module_loader.h"
#include "storage/project.h"
#include "text/text_source.h"
#include "text/win1252.h"

namespace trovana::cli {

MsgAnswer BatchUserInterface::MessageBox(const std::string& text, const std::string&, MsgIcon,
                                         MsgButtons buttons) {
    console_.AppendConsoleText(text, kColourCurrent, true);
    switch (buttons) {
        case MsgButtons::Ok:
            return MsgAnswer::Ok;
        case MsgButtons::YesNo:
            return MsgAnswer::No;
        default:
            return MsgAnswer::Cancel;
    }
}

ProjectSession::ProjectSession(std::FILE* consoleOut) : console_(consoleOut), ui_(console_) {
    doc_.SetConsole(&console_);
    doc_.SetUserInterface(&ui_);
}

bool ProjectSession::Open(const std::string& mainFile) {
    const auto module = platform::ExecutableDir() / "Dll" / "German.dll";
    if (!Texts().Load(module)) {
        std::fprintf(stderr, "trovana-cli: cannot load the text module %s\n", module.c_str());
        return false;
    }
    if (!OpenProject(doc_, mainFile, nullptr)) {
        std::fprintf(stderr, "trovana-cli: cannot open the project %s\n", mainFile.c_str());
        return false;
    }
    return true;
}

}  // namespace trovana::cli
