#include "storage/project_copy.h"

#include <system_error>

#include "storage/project.h"
#include "storage/project_paths.h"

namespace trovana {

namespace {

namespace fs = std::filesystem;

// The folder the copy is written into before it is moved into place.
constexpr const char* kStaging = ".copy-in-progress";

// The path made absolute and free of "." and "..", symbolic links resolved as far as it
// exists.
fs::path Resolved(const fs::path& p) {
    std::error_code ec;
    fs::path r = fs::weakly_canonical(fs::absolute(p, ec), ec);
    return ec ? p.lexically_normal() : r;
}

bool Within(const fs::path& inner, const fs::path& outer) {
    auto i = inner.begin();
    for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
        if (o->empty()) continue;  // a trailing separator
        if (i == inner.end() || *i != *o) return false;
    }
    return true;
}

}  // namespace

std::string CopyFolderRefusal(const fs::path& mainFile, const fs::path& folder) {
    const fs::path project = Resolved(mainFile).parent_path();
    const fs::path target = Resolved(folder);
    if (Within(target, project)) return "it lies in the folder of the main project file";
    std::error_code ec;
    const auto status = fs::status(target, ec);
    if (!fs::exists(status)) return "";
    if (!fs::is_directory(status)) return "it exists and is not a folder";
    if (!fs::is_empty(target, ec) || ec) return "it exists and is not empty";
    return "";
}

bool SaveProjectCopy(CTrovana3Doc& doc, const fs::path& folder,
                     const std::vector<std::pair<std::string, std::string>>& extra,
                     std::string& error) {
    std::error_code ec;
    const bool created = !fs::exists(folder, ec);
    fs::create_directories(folder, ec);
    if (ec) {
        error = "cannot make the folder: " + ec.message();
        return false;
    }
    const fs::path staging = folder / kStaging;
    std::vector<fs::path> placed;
    const auto fail = [&](const std::string& why) {
        for (const fs::path& p : placed)
            fs::remove_all(p, ec);
        fs::remove_all(staging, ec);
        if (created) fs::remove(folder, ec);
        error = why;
        return false;
    };
    fs::create_directory(staging, ec);
    if (ec) return fail("cannot write into the folder: " + ec.message());

    std::string name;
    {
        auto m = doc.LockModel();
        name = m.location().projectName;
    }
    const bool keep = doc.settings.keepVersions;
    doc.settings.keepVersions = false;
    const bool saved = SaveProjectAs(doc, staging, name);
    doc.settings.keepVersions = keep;
    if (!saved) return fail("the project could not be written in full (see the console)");
    for (const auto& [file, bytes] : extra) {
        if (!WriteProjectFile(staging / file, bytes)) return fail("cannot write " + file);
    }

    // Everything but the main project file, then the main project file.
    const fs::path mainFile = FindProjectFile(staging, name + ".inf");
    std::vector<fs::path> entries;
    for (const auto& entry : fs::directory_iterator(staging, ec)) {
        if (entry.path() != mainFile) entries.push_back(entry.path());
    }
    if (ec) return fail("cannot list the written copy: " + ec.message());
    entries.push_back(mainFile);
    for (const fs::path& from : entries) {
        const fs::path to = folder / from.filename();
        fs::rename(from, to, ec);
        if (ec) return fail("cannot move " + from.filename().string() + ": " + ec.message());
        placed.push_back(to);
    }
    fs::remove(staging, ec);
    return true;
}

}  // namespace trovana
