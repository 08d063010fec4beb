#include "test_support.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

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

TempDir::TempDir() {
    std::random_device rd;
    const auto base = std::filesystem::temp_directory_path();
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
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::file_time_type DemoCopy::LongAgo() {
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

DemoCopy::DemoCopy() {
    std::filesystem::copy(SourceDir() / "data" / "demo", Path(),
                          std::filesystem::copy_options::recursive);
    AgeFiles(Path());
}

std::string ReadFileBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFileBytes(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

}  // namespace trovana::testing
