// A full synchronisation of one device over loopback UDP against trovana-sim, against the
// schedule the protocol prescribes (per request: the reply, 2 ms, 50 ms), and the CPU the
// communication thread takes while it polls a device that is in step.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench_process.h"
#include "comm/serial_comm.h"
#include "model/ikb_addr_list.h"
#include "platform/module_loader.h"
#include "text/text_source.h"

extern char** environ;

namespace {

using namespace trovana;
using namespace trovana::bench;
using Clock = std::chrono::steady_clock;

constexpr uint16_t kPort = 24101;
// The simulator is started with this number minus one as its address base, because device n
// answers at base + n and device 1 is the one used here.
constexpr uint8_t kDeviceAddress = 91;  // 127.0.0.91

// The communication object gets a port for messages to the user interface; there is none here, so
// they are dropped.
struct NullPort : UiPort {
    void Post(UiMessage) override {}
};

}  // namespace

int main() {
    const auto dir = platform::ExecutableDir().parent_path();  // build/bench -> build
    if (!Texts().Load(dir / "Dll" / "German.dll")) {
        std::fprintf(stderr, "bench_sync: no text module in %s\n", dir.c_str());
        return 2;
    }
    const pid_t sim =
        StartOneDeviceSimulator((dir / "trovana-sim").string(), kDeviceAddress, kPort, 600);
    if (sim <= 0) return 2;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    CTrovana3Doc doc;
    if (!FillOneDevice(doc, 3, true, kDeviceAddress, kPort)) {
        ::kill(sim, SIGTERM);
        ::waitpid(sim, nullptr, 0);
        return 2;
    }
    SharedState shared;
    shared.selectedDevice = 1;
    shared.downloadRelease = true;
    shared.connection = ConnectionStatus::Offline;
    NullPort port;
    CollectingConsole console;
    std::mutex mutex;
    std::condition_variable cv;
    int agreements = 0;
    CommConfig config;
    config.onReport = [&](const SyncReport& r) {
        if (r.differences) return;
        std::lock_guard lock(mutex);
        ++agreements;
        cv.notify_all();
    };
    CSerialComm comm(doc, shared, &port, &console);
    comm.SetConfig(config);

    const auto start = Clock::now();
    comm.Start(true);
    {
        std::unique_lock lock(mutex);
        cv.wait_for(lock, std::chrono::minutes(5), [&] { return agreements > 0; });
    }
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const uint64_t requests = comm.RequestsSent();
    int tables = 0;
    for (const auto& line : console.Texts()) {
        if (line.rfind("Send Table:", 0) == 0) ++tables;
    }
    // The prescribed schedule without the replies' own time: 2 ms after each reply, 50 ms
    // after each request.
    const double schedule = static_cast<double>(requests) * 0.052;
    std::printf(
        "full synchronisation: %d tables written, %llu requests, %.3f s wall, "
        "schedule %.3f s, %+.2f %%\n",
        tables, static_cast<unsigned long long>(requests), wall, schedule,
        100.0 * (wall - schedule) / schedule);

    // Idle polling: the device is in step; the thread keeps asking for its checksums.
    const double cpu0 = ProcessCpuSeconds();
    const auto idle0 = Clock::now();
    const uint64_t req0 = comm.RequestsSent();
    std::this_thread::sleep_for(std::chrono::seconds(10));
    const double idleWall = std::chrono::duration<double>(Clock::now() - idle0).count();
    const double cpu = ProcessCpuSeconds() - cpu0;
    std::printf(
        "idle polling: %llu requests in %.1f s, communication thread CPU %.3f %% of one "
        "core\n",
        static_cast<unsigned long long>(comm.RequestsSent() - req0), idleWall,
        100.0 * cpu / idleWall);
    comm.Stop(false);
    ::kill(sim, SIGTERM);
    ::waitpid(sim, nullptr, 0);
    return agreements > 0 ? 0 : 1;
}
