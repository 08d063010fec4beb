#pragma once
// One program writes a project at a time: a lock file beside the main project file names the
// user, host and process that work on it (platform/lock_file.h). Used by the project operations
// when the document's projectLock.used is set.

#include <filesystem>
#include <memory>
#include <string>

#include "model/document.h"

namespace trovana {

// "<main file>.lock" beside the main project file.
std::filesystem::path ProjectLockPath(const std::filesystem::path& mainFile);

enum class ProjectLockResult {
    Taken,     // or none is used
    ReadOnly,  // another program holds it; the person chose to open the project read-only
    Refused,   // another program holds it; line says who
};

// Takes the lock of the main file into the document before an open. Held by another program:
// asks through the document's user interface whether to open read-only (without a person:
// refused).
[[nodiscard]] ProjectLockResult LockProjectForOpen(CTrovana3Doc& doc,
                                                   const std::filesystem::path& mainFile,
                                                   std::string& line);

// A lock on a main file the project is about to move to (save as, rename, new project); null
// with line when another program holds it. Null without line when the document uses no locks
// or already holds it.
[[nodiscard]] std::unique_ptr<HeldProjectLock> LockNewMainFile(
    CTrovana3Doc& doc, const std::filesystem::path& mainFile, std::string& line);

// The console line of a save refused for a project opened read-only.
std::string ReadOnlyLine(const CTrovana3Doc& doc);

}  // namespace trovana
