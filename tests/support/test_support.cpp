#include "test_support.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include "text/text_source.h"

namespace trovana::testing {

std::filesystem::path BuildDir() {
    if (const char* env = std::getenv("TROVANA_BUILD_DIR")) return env;
    return TROVANA_BUILD_DIR_DEFAULT;
}

std::filesystem::path SourceDir() {
    if (const char* env = std::getenv("TROVANA_SOURCE_DIR")) return env;
    return TROVANA_SOURCE_DIR_DEFAULT;
}

bool LoadGermanTexts() {
    return Texts().Load(std::filesystem::absolute(BuildDir() / "Dll" / "German.dll"));
}

TempDir::TempDir() : TempDir(std::filesystem::temp_directory_path()) {}

TempDir::TempDir(const std::filesystem::path& base) {
    std::random_device rd;
    for (int i = 0; i < 100; ++i) {
        auto candidate = base / ("trovana-test-" + std::to_string(rd()));
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("no temporary directory");
}

TempDir::~TempDir() {
    // With an error code the removal does not throw, which would end the program in a destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::file_time_type DemoCopy::LongAgo() {
    // Computed once per process, because WrittenFiles compares times for equality and a fresh
    // value on each call would make every file look written.
    static const auto longAgo =
        std::filesystem::file_time_type::clock::now() - std::chrono::hours(9000);
    return longAgo;
}

void AgeFiles(const std::filesystem::path& dir) {
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
        if (e.is_regular_file()) std::filesystem::last_write_time(e.path(), DemoCopy::LongAgo());
    }
}

namespace {
// The project's history is no project file: the listings of a project leave it out.
bool IsHistoryFolder(const std::filesystem::directory_entry& e) {
    return e.path().filename() == ".trovana-history" && e.is_directory();
}
}  // namespace

std::set<std::string> WrittenFiles(const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    std::set<std::string> out;
    for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator();
         ++it) {
        if (IsHistoryFolder(*it)) {
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file() && fs::last_write_time(it->path()) != DemoCopy::LongAgo())
            out.insert(fs::relative(it->path(), dir).generic_string());
    }
    return out;
}

std::map<std::string, std::string> FolderBytes(const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (e.is_regular_file())
            out[fs::relative(e.path(), dir).string()] = ReadFileBytes(e.path());
    }
    return out;
}

std::set<std::string> AllFiles(const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    std::set<std::string> out;
    for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator();
         ++it) {
        if (IsHistoryFolder(*it)) {
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file()) out.insert(fs::relative(it->path(), dir).generic_string());
    }
    return out;
}

DemoCopy::DemoCopy() : DemoCopy(std::filesystem::temp_directory_path()) {}

DemoCopy::DemoCopy(const std::filesystem::path& base) : dir_(base) {
    std::filesystem::copy(SourceDir() / "data" / "demo", Path(),
                          std::filesystem::copy_options::recursive);
    AgeFiles(Path());
}

namespace {

// The first folder on the way to dir (dir included) that a user who is neither its owner nor
// in its group cannot pass; empty when every one lets them through.
std::filesystem::path ClosedFolderOnTheWay(const std::filesystem::path& dir) {
    std::error_code ec;
    auto p = std::filesystem::weakly_canonical(dir, ec);
    if (ec) return dir;
    for (;;) {
        struct stat st {};
        if (::stat(p.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || (st.st_mode & S_IXOTH) == 0)
            return p;
        if (p == p.root_path()) return {};
        p = p.parent_path();
    }
}

}  // namespace

std::filesystem::path FolderOthersCanEnter(std::string* whyNot) {
    std::vector<std::filesystem::path> candidates;
    std::error_code ec;
    const auto temp = std::filesystem::temp_directory_path(ec);
    if (!ec) candidates.push_back(temp);
    for (const char* p : {"/tmp", "/var/tmp", "/dev/shm"})
        candidates.emplace_back(p);
    std::string closed;
    for (const auto& c : candidates) {
        const auto at = ClosedFolderOnTheWay(c);
        if (at.empty()) return c;
        closed += (closed.empty() ? "" : ", ") + at.string();
    }
    if (whyNot) *whyNot = "no temporary folder that other users may enter (closed: " + closed + ")";
    return {};
}

std::string ReadFileBytes(const std::filesystem::path& p) {
    // Binary mode keeps CR LF as it is on every platform. A file that cannot be opened gives an
    // empty string.
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFileBytes(const std::filesystem::path& p, const std::string& bytes) {
    // Replaces the old content; the stream is flushed and closed on return, so the file can be
    // read right after the call.
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

}  // namespace trovana::testing
