// trovana-cli backup as a whole process over loopback UDP against trovana-sim: the full project
// of 75 devices (every table used, 50 vehicle types) backed up from one device and from all 75
// at once, each at the pace of one device. Prints the wall times and how the plant's compares
// with one device's (goal: within 1.2x).
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_process.h"
#include "full_project.h"
#include "process.h"
#include "storage/project_paths.h"
#include "test_support.h"

namespace {

using namespace trovana;
using Clock = std::chrono::steady_clock;

constexpr int kRounds = 2;

// The shortest wall time of kRounds backups into fresh folders, in seconds; negative when one
// did not end with exit 0.
double BackupSeconds(const bench::FullProject& project, const std::filesystem::path& into,
                     const std::vector<std::string>& devices, const std::string& name) {
    double best = 1e12;
    for (int r = 0; r < kRounds; ++r) {
        const auto out = into / (name + std::to_string(r));
        std::vector<std::string> args = {(testing::BuildDir() / "trovana-cli").string(), "backup",
                                         project.mainFile.string(), "--udp"};
        for (const std::string& d : devices)
            args.insert(args.end(), {"--device", d});
        args.push_back(out.string());
        const auto start = Clock::now();
        const pid_t pid = bench::SpawnQuiet(args);
        int status = 0;
        const bool ended = pid >= 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        // Exit 1 names tables a device would not give (the simulator's devices take fewer
        // vehicle types than the full project has); a device that did not answer fails.
        const auto report = ReadProjectFile(out / "backup-report.txt").value_or("");
        if (!ended || WEXITSTATUS(status) > 1 ||
            report.find("\tno answer\t") != std::string::npos) {
            std::fprintf(stderr, "%s", report.c_str());
            return -1;
        }
        best = std::min(best, seconds);
    }
    return best;
}

}  // namespace

int main() {
    const bench::FullProject project(false);
    const uint16_t port = testing::FreeUdpPort();
    {
        // The project's own UDP port, for the simulator and the backup alike.
        CTrovana3Doc doc;
        if (!OpenProject(doc, project.mainFile, nullptr)) return 1;
        doc.udpPort = port;
        if (!SaveProject(doc)) return 1;
    }
    testing::SimProcess sim;
    if (!sim.Start({"--project", project.mainFile.string(), "--udp", "--port", std::to_string(port),
                    "--seconds", "600"},
                   std::chrono::seconds(30))) {
        std::fprintf(stderr, "bench_backup: the simulator did not start\n");
        return 1;
    }
    std::vector<std::string> all;
    for (int d = 1; d <= 75; ++d)
        all.push_back(std::to_string(d));
    // The backups go beside the project, not into its folder.
    testing::TempDir into;
    const double one = BackupSeconds(project, into.Path(), {"1"}, "one");
    const double plant = BackupSeconds(project, into.Path(), all, "plant");
    sim.Stop();
    if (one < 0 || plant < 0) {
        std::fprintf(stderr, "bench_backup: a backup did not read every table\n");
        return 1;
    }
    const bool ok = plant <= 1.2 * one;
    std::printf("one device: %.2f s\n75 devices: %.2f s (%.3fx one device)  %s\n", one, plant,
                plant / one, ok ? "ok" : "ABOVE 1.2x");
    return ok ? 0 : 1;
}
