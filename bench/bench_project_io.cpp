// Opening and saving a full project (75 devices, every table used at its largest length)
// against reading the same files with cat, in one run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "model/document.h"
#include "storage/project.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace trovana;

struct FullProject {
    fs::path dir;
    fs::path mainFile;
    std::vector<std::string> files;

    FullProject() {
        std::random_device rd;
        dir = fs::temp_directory_path() / ("trovana-bench-" + std::to_string(rd()));
        fs::create_directories(dir);
        CTrovana3Doc doc;
        doc.CreateAllTables();
        Fill(doc);
        if (!SaveProject(doc)) std::fprintf(stderr, "the full project could not be written\n");
        {
            auto m = doc.LockModel();
            mainFile = m.location().MainFilePath();
        }
        for (const auto& e : fs::recursive_directory_iterator(dir)) {
            if (e.is_regular_file()) files.push_back(e.path().string());
        }
    }
    ~FullProject() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

  private:
    void Fill(CTrovana3Doc& doc) const {
        auto m = doc.LockModel();
        CGlobPrj& g = m.glob();
        g.minDevice = 1;
        g.maxDevice = 75;
        g.maxVehicleType = 50;
        g.maxVehicleNumber = 999;
        for (unsigned t = 0; t < kDeviceTables; ++t) {
            const uint8_t bytes = t == 0 ? 188 : (t >= kFirstVehicleTypeTable ? 238 : 240);
            const uint8_t type = t == 0 ? 12 : (t >= 21 && t <= 27 ? 1 : 4);
            g.tables[t] = {"Tabelle " + std::to_string(t), 0x05, bytes, type, 0, 0};
        }
        for (unsigned n = 1; n <= kCatalogueSize; ++n) {
            CTabPrj* tab = m.Table(n);
            tab->mode = 0x05;
            const CatalogueKey k = SplitCatalogueNumber(n);
            tab->SetTableLength(g.tables[k.table].byteCount, m.TableClass(n));
            for (size_t i = 0; i < tab->Data().size(); ++i)
                tab->Data()[i] = static_cast<uint8_t>(n * 31 + i * 7);
        }
        for (int d = 1; d <= 75; ++d)
            doc.ikbAddresses.Append(d, IpFromOctets(127, 0, 0, static_cast<uint8_t>(10 + d)));
        m.location().projectName = "Voll";
        m.location().projectDir = dir / "Voll.vok";
        m.location().selectedDevice = 1;
        fs::create_directories(m.location().projectDir);
        doc.RecalcPcCrc(m, 0, true);
    }
};

// The project is built on the first call and shared by the benchmarks that follow. They call this
// before their timed loops, so building it is not part of any measurement.
FullProject& Project() {
    static FullProject project;
    return project;
}

void BM_OpenFullProject(benchmark::State& state) {
    FullProject& p = Project();
    for (auto _ : state) {
        // A fresh document per iteration makes every open start from nothing; its construction and
        // destruction are therefore timed too. The lock m is declared later and so is released
        // before the document goes.
        CTrovana3Doc doc;
        if (!OpenProject(doc, p.mainFile, nullptr)) state.SkipWithError("open failed");
        auto m = doc.LockModel();
        benchmark::DoNotOptimize(m.Table(899)->pcCrc);
    }
    state.counters["files"] = static_cast<double>(p.files.size());
}
BENCHMARK(BM_OpenFullProject)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The baseline is a whole child process per iteration, from spawn to exit, given every project
// file as an argument.
void BM_CatSameFiles(benchmark::State& state) {
    FullProject& p = Project();
    std::vector<char*> argv;
    std::string cat = "cat";
    argv.push_back(cat.data());
    // The pointers lead into the strings of the shared project, which outlive this function; the
    // list must not change while argv is in use.
    for (auto& f : p.files)
        argv.push_back(f.data());
    argv.push_back(nullptr);
    for (auto _ : state) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Only the child's standard output is redirected, so the file contents do not end up in
        // the benchmark's own table.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        if (posix_spawnp(&pid, "cat", &actions, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("cat did not start");
        } else {
            // Waiting makes the time cover the reading itself and not just the start, and it
            // leaves no zombie process behind per iteration.
            int status = 0;
            ::waitpid(pid, &status, 0);
        }
        posix_spawn_file_actions_destroy(&actions);
    }
}
BENCHMARK(BM_CatSameFiles)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_SaveUnchangedFullProject(benchmark::State& state) {
    FullProject& p = Project();
    CTrovana3Doc doc;
    // The project is opened once outside the timing, and every iteration then saves the same
    // unmodified document.
    if (!OpenProject(doc, p.mainFile, nullptr)) state.SkipWithError("open failed");
    for (auto _ : state) {
        if (!SaveProject(doc)) state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SaveUnchangedFullProject)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Prints the ratio of the open to the cat time after the table (target: at most 3).
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    // The normal table is printed first, then the time per iteration is kept under the run's name.
    // Both compared benchmarks use milliseconds, so the times can be divided directly.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            perIteration_[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        // The library appends the minimum time to the name, so these keys must follow the
        // MinTime(1.0) of the registrations. With another value the lookup finds nothing and no
        // ratio is printed.
        const auto open = perIteration_.find("BM_OpenFullProject/min_time:1.000");
        const auto cat = perIteration_.find("BM_CatSameFiles/min_time:1.000");
        // A filter on the command line can leave out either benchmark, and then the ratio is
        // skipped. An open of 30 ms against a cat of 12 ms prints 2.50.
        if (open != perIteration_.end() && cat != perIteration_.end() && cat->second > 0) {
            std::printf("open / cat = %.2f (target <= 3)\n", open->second / cat->second);
        }
    }

  private:
    std::map<std::string, double> perIteration_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
