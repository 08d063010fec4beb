// trovana-cli sync --parallel as a whole process: a plant of 1, 20, 40 and 75 empty simulated
// devices brought into step under the download release over loopback UDP against trovana-sim.
// Prints the command's wall time and the CPU it used (user + system), and how both grow with
// the plant against one device. TROVANA_BENCH_CLI=PATH times another build instead.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_process.h"
#include "model/ikb_addr_list.h"
#include "process.h"
#include "storage/project.h"
#include "test_support.h"
#include "udp_plant.h"

namespace {

using namespace trovana;
using Clock = std::chrono::steady_clock;

constexpr uint8_t kBase = 110;  // device n on 127.0.0.(110 + n)

struct Outcome {
    int exitCode = -1;
    double seconds = 0;
    double cpuSeconds = 0;
};

Outcome RunCli(const std::vector<std::string>& args) {
    Outcome out;
    // TROVANA_BENCH_CLI names another build of the program to compare with.
    const char* other = std::getenv("TROVANA_BENCH_CLI");
    const std::string program =
        other != nullptr ? std::string(other) : (testing::BuildDir() / "trovana-cli").string();
    std::vector<std::string> command{program};
    command.insert(command.end(), args.begin(), args.end());
    // What went wrong, if anything, stays on stderr.
    const auto start = Clock::now();
    const pid_t pid = bench::SpawnQuiet(command);
    if (pid < 0) return out;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return out;
    out.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const auto secs = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    out.cpuSeconds = secs(usage.ru_utime) + secs(usage.ru_stime);
    out.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

Outcome RunPlant(unsigned devices) {
    const uint16_t port = testing::FreeUdpPort();
    testing::TempDir dir;
    // Every table used and each with bytes of its own, so that each differs from an empty device.
    if (!testing::WriteUdpPlant(dir.Path(), devices, port, kBase)) {
        std::fprintf(stderr, "bench_cli_parallel_sync: the project was not written\n");
        return {};
    }
    testing::SimProcess sim;
    if (!sim.Start({"--devices", "1-" + std::to_string(devices), "--udp", "--address-base",
                    "127.0.0." + std::to_string(kBase), "--port", std::to_string(port), "--seconds",
                    "900"})) {
        std::fprintf(stderr, "bench_cli_parallel_sync: the simulator did not start\n");
        return {};
    }
    std::vector<std::string> args = {"sync",      (dir.Path() / "Plant.inf").string(),
                                     "--udp",     "--parallel",
                                     "--release", "download",
                                     "--seconds", "600"};
    for (unsigned d = 1; d <= devices; ++d) {
        args.push_back("--device");
        args.push_back(std::to_string(d));
    }
    const Outcome out = RunCli(args);
    sim.Stop();
    return out;
}

}  // namespace

// Arguments: the plant sizes (default 1 20 40 75; the first is the reference).
int main(int argc, char** argv) {
    std::vector<unsigned> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(static_cast<unsigned>(std::atoi(argv[i])));
    if (sizes.empty()) sizes = {1, 20, 40, 75};
    if (!testing::LoadGermanTexts()) {
        std::fprintf(stderr, "bench_cli_parallel_sync: no text module\n");
        return 2;
    }
    bool ok = true;
    Outcome first;
    for (size_t i = 0; i < sizes.size(); ++i) {
        const unsigned n = sizes[i];
        if (n < 1 || n > 75) continue;
        const Outcome o = RunPlant(n);
        if (i == 0) first = o;
        const double perDevice = o.cpuSeconds / n;
        std::printf(
            "sync --parallel %2u devices: exit %d, %7.3f s wall (%.3f x %u device%s), CPU %.3f s "
            "(%.4f s per device)\n",
            n, o.exitCode, o.seconds, first.seconds > 0 ? o.seconds / first.seconds : 0.0, sizes[0],
            sizes[0] == 1 ? "" : "s", o.cpuSeconds, perDevice);
        std::fflush(stdout);
        ok = ok && o.exitCode == 0;
    }
    return ok ? 0 : 1;
}
