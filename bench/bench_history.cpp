// The project's history on the full project (75 devices, 899 tables): a save with the history
// against the same save without it, in the process and as a whole `trovana-cli resave`, and the
// history's growth over 100 saves that each change one table.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_process.h"
#include "full_project.h"
#include "storage/project_history.h"

namespace {

namespace fs = std::filesystem;
using namespace trovana;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

uintmax_t FolderBytes(const fs::path& dir) {
    uintmax_t n = 0;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(dir, ec)) {
        if (e.is_regular_file(ec)) n += e.file_size(ec);
    }
    return n;
}

// Changes one value of table n and saves; the save's time.
Clock::duration ChangeAndSave(CTrovana3Doc& doc, unsigned n, unsigned round) {
    {
        auto m = doc.LockModel();
        m.Table(n)->Data()[round % 100] ^= 0x5A;
        doc.SetModified();
    }
    const auto start = Clock::now();
    if (!SaveProject(doc)) std::fprintf(stderr, "save failed\n");
    return Clock::now() - start;
}

double MeanSaveMs(const fs::path& mainFile, bool keepVersions, unsigned rounds) {
    CTrovana3Doc doc;
    doc.settings.keepVersions = keepVersions;
    if (!OpenProject(doc, mainFile, nullptr)) std::fprintf(stderr, "open failed\n");
    Clock::duration total{};
    for (unsigned r = 0; r < rounds; ++r)
        total += ChangeAndSave(doc, 30 + 29 * (r % 29), r);
    return Ms(total) / rounds;
}

fs::path Cli() {
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "trovana-cli";
}

// The wall time of one `trovana-cli resave` (stdout to /dev/null).
double ResaveMs(const fs::path& mainFile, bool keepVersions) {
    std::vector<std::string> args = {Cli().string(), "resave", mainFile.string()};
    if (!keepVersions) args.push_back("--no-history");
    const auto start = Clock::now();
    const pid_t pid = bench::SpawnQuiet(args);
    if (pid > 0) {
        int status = 0;
        waitpid(pid, &status, 0);
    } else {
        std::fprintf(stderr, "trovana-cli did not start\n");
    }
    return Ms(Clock::now() - start);
}

// Touches a table file so that the next resave reads a changed project.
void ChangeTableFile(const fs::path& dir, unsigned round) {
    const fs::path file = dir / "05_21_00.tab";
    std::FILE* f = std::fopen(file.c_str(), "ab");
    if (f != nullptr) {
        std::fprintf(f, "#%u\r\n", round);
        std::fclose(f);
    }
}

}  // namespace

// Files as a project holds them between sessions: written long ago.
void Age(const fs::path& dir) {
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(dir, ec)) {
        if (e.is_regular_file(ec)) fs::last_write_time(e.path(), old, ec);
    }
}

int main() {
    constexpr unsigned kRounds = 20;
    bench::FullProject with(true);
    bench::FullProject without(false);
    Age(with.dir);
    Age(without.dir);
    // A copy of the full project to look at with other tools.
    if (const char* copy = std::getenv("TROVANA_BENCH_COPY_TO"); copy != nullptr && *copy != '\0')
        fs::copy(with.dir, copy, fs::copy_options::recursive);
    const fs::path history = with.dir / "Voll.vok" / kHistoryFolderName;

    const double on = MeanSaveMs(with.mainFile, true, kRounds);
    const double off = MeanSaveMs(without.mainFile, false, kRounds);
    std::printf(
        "save after one changed table, in the process: %.1f ms with the history, %.1f ms "
        "without (%.2fx)\n",
        on, off, on / off);

    double procOn = 0;
    double procOff = 0;
    for (unsigned r = 0; r < 10; ++r) {
        ChangeTableFile(with.dir / "Voll.vok", r);
        procOn += ResaveMs(with.mainFile, true);
        ChangeTableFile(without.dir / "Voll.vok", r);
        procOff += ResaveMs(without.mainFile, false);
    }
    std::printf(
        "trovana-cli resave, whole process: %.1f ms with the history, %.1f ms without "
        "(%.2fx; goal at most 1.5x)\n",
        procOn / 10, procOff / 10, procOn / procOff);

    CTrovana3Doc doc;
    if (!OpenProject(doc, with.mainFile, nullptr)) std::fprintf(stderr, "open failed\n");
    const fs::path table = with.dir / "Voll.vok" / "01_22_00.tab";
    // Saves until the history packs its objects (its size drops), then three whole packing
    // rounds of saves that each change one table.
    unsigned round = 0;
    for (uintmax_t last = FolderBytes(history); round < 64; ++round) {
        ChangeAndSave(doc, 52 + 2 * (round % 20), round);
        const uintmax_t now = FolderBytes(history);
        if (now < last) break;
        last = now;
    }
    const uintmax_t before = FolderBytes(history);
    constexpr unsigned kGrowthSaves = 96;
    for (unsigned r = 0; r < kGrowthSaves; ++r)
        ChangeAndSave(doc, 52 + 2 * ((round + r) % 20), round + r);
    const uintmax_t after = FolderBytes(history);
    std::printf(
        "history growth over %u saves of one changed table each: %.0f bytes a save (a "
        "table file: %ju bytes; the whole project: %ju bytes; the history now %ju bytes)\n",
        kGrowthSaves, (static_cast<double>(after) - static_cast<double>(before)) / kGrowthSaves,
        static_cast<uintmax_t>(fs::file_size(table)),
        static_cast<uintmax_t>(FolderBytes(with.dir / "Voll.vok") - after), after);
    std::string error;
    const auto versions = ListProjectVersions(with.dir / "Voll.vok", error);
    std::printf("versions kept: %zu\n", versions ? versions->size() : 0);
    return 0;
}
