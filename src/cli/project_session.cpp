#include "cli/project_session.h"

#include "cli/cli.h"
#include "platform/module_loader.h"
#include "storage/pending_transfers.h"
#include "text/text_source.h"
#include "text/win1252.h"

namespace trovana::cli {

MsgAnswer BatchUserInterface::MessageBox(const std::string& text, const std::string&, MsgIcon,
                                         MsgButtons buttons) {
    console_.AppendConsoleText(text, kColourCurrent, true);
    return CautiousAnswer(buttons);
}

namespace {
bool keepVersions = true;
}  // namespace

void SetKeepVersions(bool keep) {
    keepVersions = keep;
}

ProjectSession::ProjectSession(std::FILE* consoleOut) : console_(consoleOut), ui_(console_) {
    doc_.settings.keepVersions = keepVersions;
    doc_.SetConsole(&console_);
    doc_.SetUserInterface(&ui_);
}

bool ProjectSession::Open(const std::string& mainFile) {
    const auto module = platform::ExecutableDir() / "Dll" / "German.dll";
    if (!Texts().Load(module)) {
        std::fprintf(stderr, "trovana-cli: cannot load the text module %s\n", module.c_str());
        return false;
    }
    if (!OpenProject(doc_, mainFile, nullptr, report_)) {
        if (report_.inUse) {
            std::fprintf(stderr,
                         "trovana-cli: %s; nothing was written (--force takes the project "
                         "over)\n",
                         Win1252ToUtf8(report_.failure).c_str());
        } else {
            std::fprintf(stderr, "trovana-cli: cannot open the project %s\n", mainFile.c_str());
        }
        return false;
    }
    return true;
}

void ProjectSession::WriteProject(bool force) {
    doc_.projectLock.used = true;
    doc_.projectLock.takeOver = force;
    force_ = force;
}

bool ProjectSession::Save() {
    SaveOptions options;
    options.replaceChangedFiles = force_;
    if (SaveProject(doc_, options)) return true;
    std::fprintf(stderr,
                 "trovana-cli: the project was not saved in full; the files named on the "
                 "console were left as they were%s\n",
                 force_ ? "" : " (--force replaces files another program changed)");
    return false;
}

// Unreadable files are tested first, so a report with both conditions gives kExitError when
// unreadableIsError is set. Without that flag only the losses count, and ok passes through when
// there are none.
int ProjectSession::OpenOutcome(int ok, bool unreadableIsError) const {
    if (unreadableIsError && report_.Unreadable()) {
        std::fprintf(stderr,
                     "trovana-cli: files of the project could not be read; they were left "
                     "untouched\n");
        return kExitError;
    }
    if (report_.TakenWithLosses()) {
        std::fprintf(stderr,
                     "trovana-cli: the project was opened with losses; the files listed were kept "
                     "as they are\n");
        return kExitFindings;
    }
    return ok;
}

bool ProjectSession::SaveAfterSync(bool inStep) {
    if (!inStep) ReportPendingTransfers(doc_);
    return Save();
}

}  // namespace trovana::cli
