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

#include "full_project.h"
#include "model/document.h"
#include "storage/project.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace trovana;
using trovana::bench::FullProject;

FullProject& Project() {
    static FullProject project;
    return project;
}

void BM_OpenFullProject(benchmark::State& state) {
    FullProject& p = Project();
    for (auto _ : state) {
        CTrovana3Doc doc;
        if (!OpenProject(doc, p.mainFile, nullptr)) state.SkipWithError("open failed");
        auto m = doc.LockModel();
        benchmark::DoNotOptimize(m.Table(899)->pcCrc);
    }
    state.counters["files"] = static_cast<double>(p.files.size());
}
BENCHMARK(BM_OpenFullProject)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_CatSameFiles(benchmark::State& state) {
    FullProject& p = Project();
    std::vector<char*> argv;
    std::string cat = "cat";
    argv.push_back(cat.data());
    for (auto& f : p.files)
        argv.push_back(f.data());
    argv.push_back(nullptr);
    for (auto _ : state) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        if (posix_spawnp(&pid, "cat", &actions, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("cat did not start");
        } else {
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
    if (!OpenProject(doc, p.mainFile, nullptr)) state.SkipWithError("open failed");
    for (auto _ : state) {
        if (!SaveProject(doc)) state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SaveUnchangedFullProject)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Prints the ratio of the open to the cat time after the table (target: at most 3).
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            perIteration_[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto open = perIteration_.find("BM_OpenFullProject/min_time:1.000");
        const auto cat = perIteration_.find("BM_CatSameFiles/min_time:1.000");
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
