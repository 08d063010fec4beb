#pragma once
// What every subcommand that works on a project needs: the text module, a console, the
// non-interactive user interface and the opened document.

#include <cstdio>
#include <memory>
#include <string>

#include "model/console.h"
#include "model/document.h"
#include "model/user_interface.h"
#include "storage/project.h"

namespace trovana::cli {

// Answers every dialog without a person: see kDefaultsText.
class BatchUserInterface final : public UnattendedUserInterface {
  public:
    static constexpr const char* kDefaultsText =
        "Without a person to ask, trovana-cli answers message boxes with OK where that is the\n"
        "only button, No to Yes/No questions and Cancel otherwise, printing each message on\n"
        "the console; it cancels file choices and the project settings dialog.";

    explicit BatchUserInterface(Console& console) : console_(console) {}
    MsgAnswer MessageBox(const std::string& text, const std::string& caption, MsgIcon icon,
                         MsgButtons buttons) override;

  private:
    Console& console_;
};

// Whether the saves of this process keep a version in the project's history (default: yes).
void SetKeepVersions(bool keep);

// An open project for one command.
class ProjectSession {
  public:
    // consoleOut: where the console lines go (UTF-8).
    explicit ProjectSession(std::FILE* consoleOut);
    ProjectSession(const ProjectSession&) = delete;
    ProjectSession& operator=(const ProjectSession&) = delete;

    // For a command that writes the project: the open takes the project's lock, and fails
    // when another program holds it; with force the lock is taken over and files another
    // program changed are replaced at the save.
    void WriteProject(bool force);
    // Loads the text module beside the executable and opens the project; prints why on stderr
    // and returns false when either fails.
    bool Open(const std::string& mainFile);
    // Saves the project (the options of WriteProject); false when it failed.
    [[nodiscard]] bool Save();
    // What the open could not take (its list is on the console).
    const OpenReport& Report() const { return report_; }
    // After the command's own work: kExitFindings when the project was opened with losses
    // (kExitError for unreadable files when unreadableIsError), else ok; the reason on
    // stderr.
    int OpenOutcome(int ok, bool unreadableIsError) const;
    // The save at the end of a synchronisation: one that did not come in step first names the
    // tables whose Download and Upload marks are saved. false when the save failed.
    [[nodiscard]] bool SaveAfterSync(bool inStep);
    CTrovana3Doc& Doc() { return doc_; }
    Console& GetConsole() { return console_; }
    StdoutConsole& Stdout() { return console_; }
    UserInterface& Ui() { return ui_; }

  private:
    StdoutConsole console_;
    BatchUserInterface ui_;
    CTrovana3Doc doc_;
    OpenReport report_;
    bool force_ = false;
};

}  // namespace trovana::cli
