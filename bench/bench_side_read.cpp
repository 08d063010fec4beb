// Reading one device's tables into a side copy (trovana-cli diff) over loopback UDP against
// trovana-sim, against the pacing the protocol prescribes for every request of a device: the
// reply, 2 ms, 50 ms. The read takes at least that floor and at most 5 % more.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench_process.h"
#include "comm/serial_comm.h"
#include "comm/side_read.h"
#include "model/ikb_addr_list.h"
#include "model/table_compare.h"
#include "platform/module_loader.h"
#include "text/text_source.h"

extern char** environ;

namespace {

using namespace trovana;
using namespace trovana::bench;
using Clock = std::chrono::steady_clock;

constexpr uint16_t kPort = 24105;
constexpr uint8_t kDeviceAddress = 93;  // 127.0.0.93

// Collects the side read's replies as the shell does.
class Collect final : public UiPort {
  public:
    explicit Collect(SideReadRequest r) : copy_(std::move(r)) {}
    void Post(UiMessage m) override {
        std::lock_guard lock(mutex_);
        if (copy_.Take(m) && copy_.Complete()) cv_.notify_all();
    }
    bool WaitComplete(std::chrono::seconds limit) {
        std::unique_lock lock(mutex_);
        return cv_.wait_for(lock, limit, [&] { return copy_.Complete(); });
    }
    size_t Read() {
        std::lock_guard lock(mutex_);
        size_t n = 0;
        for (uint16_t t : copy_.Request().tables) {
            const SideReadReply* r = copy_.Table(t);
            if (r != nullptr && r->status == SideReadStatus::Read) ++n;
        }
        return n;
    }

  private:
    std::mutex mutex_;
    std::condition_variable cv_;
    SideCopy copy_;
};

}  // namespace

int main() {
    const auto dir = platform::ExecutableDir().parent_path();  // build/bench -> build
    if (!Texts().Load(dir / "Dll" / "German.dll")) {
        std::fprintf(stderr, "bench_side_read: no text module in %s\n", dir.c_str());
        return 2;
    }
    const pid_t sim =
        StartOneDeviceSimulator((dir / "trovana-sim").string(), kDeviceAddress, kPort, 120);
    if (sim <= 0) return 2;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    CTrovana3Doc doc;
    SideReadRequest request;
    request.device = 1;
    request.id = 1;
    if (FillOneDevice(doc, 1, false, kDeviceAddress, kPort)) {
        auto m = doc.LockModel();
        request.tables = TablesToCompare(m, 1, {});
    }
    SharedState shared;
    shared.selectedDevice = 1;
    shared.connection = ConnectionStatus::Offline;
    Collect port(request);
    CollectingConsole console;
    CommConfig config;
    config.sideReadsOnly = true;
    CSerialComm comm(doc, shared, &port, &console);
    comm.SetConfig(config);
    comm.Start(true);

    const auto start = Clock::now();
    comm.Post(SideReadMessage(request));
    const bool complete = port.WaitComplete(std::chrono::seconds(60));
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const uint64_t requests = comm.RequestsSent();
    comm.Stop(false);
    ::kill(sim, SIGTERM);
    ::waitpid(sim, nullptr, 0);

    // The prescribed floor: 2 ms after each reply and 50 ms after each request.
    const double floor = static_cast<double>(requests) * 0.052;
    const double ratio = floor > 0 ? wall / floor : 0;
    const bool paced = complete && ratio >= 1.0 && ratio <= 1.05;
    std::printf(
        "side read of one device: %zu of %zu tables read, %llu requests, %.3f s wall, "
        "floor %.3f s, %.3fx the floor (%s)\n",
        port.Read(), request.tables.size(), static_cast<unsigned long long>(requests), wall, floor,
        ratio, paced ? "within 1.00x..1.05x" : "OUTSIDE 1.00x..1.05x");
    return paced ? 0 : 1;
}
