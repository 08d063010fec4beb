#pragma once
// The document's project operations: open, new, save, save as, rename and close a project.
// They run on the user-interface thread with the communication thread stopped (a save may also
// run while it works); dialogs are calls of the document's UserInterface, messages lines of its
// console. Each takes the model lock itself for the parts that touch the model and releases it
// around the dialogs, the progress display and the writing of a save.

#include <filesystem>
#include <string>

#include "model/document.h"
#include "model/progress.h"
#include "storage/open_findings.h"

namespace trovana {

// What an open could not do or take.
struct OpenReport {
    // Why it failed, as the console said it ("" when it did not fail or said nothing).
    std::string failure;
    // It failed since another program holds the project (failure names it).
    bool inUse = false;
    // The files it could not take in full, as its list on the console named them. The document
    // keeps each of them as it lies at every save (model/kept_files.h).
    FileFindings findings;
    bool TakenWithLosses() const { return !findings.empty(); }
    // Some file could not be read at all.
    bool Unreadable() const;
};

// Opens the project of a main project file (progress may be null). With the document's
// projectLock.used it first takes the project's lock (storage/project_lock.h): a project another
// program holds opens read-only when the person wants it so, and not at all otherwise. A failed
// open leaves no project: the tables are released and nothing is written. On success the caller
// refreshes the rest of the main window's project state (releases, connection, views). The open
// ends with the list of the files it could not take in full, in red on the console.
[[nodiscard]] bool OpenProject(CTrovana3Doc& doc, const std::filesystem::path& mainFile,
                               Progress* progress);
[[nodiscard]] bool OpenProject(CTrovana3Doc& doc, const std::filesystem::path& mainFile,
                               Progress* progress, OpenReport& report);

// Creates a project: the project settings dialog, then the choice of the main project file;
// writes the new project. Cancel in either leaves no project. false also when a file of the new
// project could not be written (reported; the project stays open and modified).
[[nodiscard]] bool NewProject(CTrovana3Doc& doc);

// Saves the open project, skipping unchanged table and device record files (and those whose
// file already holds what would be written, its "#Saved:" line aside) and the files the open
// could not take in full while what they hold is unchanged. Temporary files a killed save
// left in the project folder are removed first. false when any file could not be written (also
// a file that could not be read at the open, whose content has changed since); the project then
// stays marked modified.
[[nodiscard]] bool SaveProject(CTrovana3Doc& doc);
// Before writing, a save compares the files on disk with what the project last read or wrote:
// a file gone is written again whatever its fingerprint says; files another program changed
// are replaced only when the person agrees (the document's user interface is asked) or the
// options say so, else nothing is written and the save fails.
struct SaveOptions {
    bool replaceChangedFiles = false;
};
[[nodiscard]] bool SaveProject(CTrovana3Doc& doc, const SaveOptions& options);

// The state of what a save writes of the project settings ("GlobPrj.inf", "IpConfig.tab"): a
// change of it is a change of the project.
uint32_t ProjectSettingsState(CTrovana3Doc& doc);

// Saves the project as "<dir>/<name>.inf" with the folder "<dir>/<name>.vok" and makes that the
// open project. The folders must exist up to dir.
[[nodiscard]] bool SaveProjectAs(CTrovana3Doc& doc, const std::filesystem::path& dir,
                                 const std::string& name);

// After the project name was changed in the settings: asks for a new main project file, copies
// the project there under the new name and saves it.
[[nodiscard]] bool RenameProject(CTrovana3Doc& doc);

// Writes the main project file and releases the project model.
void CloseProject(CTrovana3Doc& doc);

// Copies the vehicle limits into device d's parameter table, saves that table and recomputes
// all checksums. false when the table could not be written (reported).
[[nodiscard]] bool WriteVehicleLimits(CTrovana3Doc& doc, unsigned device);

// "Vok Parameter - <name>  (<main project file>)"
std::string ProjectTitle(ModelAccess& m);
std::string ProjectTitle(CTrovana3Doc& doc);

}  // namespace trovana
