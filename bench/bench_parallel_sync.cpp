// A full synchronisation (every table differing) of a plant of 20 and of 75 simulated devices
// kept in step all at once, against one device alone, over loopback UDP against trovana-sim:
// the time, the CPU the communication thread takes, and whether every device ended in step
// (its checksums in the project and its bytes in the simulator).
#include <ctime>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "bench_process.h"
#include "comm/serial_comm.h"
#include "model/ikb_addr_list.h"
#include "process.h"
#include "test_support.h"
#include "udp_plant.h"

namespace {

using namespace trovana;
using trovana::bench::ProcessCpuSeconds;
using Clock = std::chrono::steady_clock;

constexpr uint16_t kFirstPort = 47710;
constexpr uint8_t kBase = 100;  // device n on 127.0.0.(100 + n)

struct NullPort : UiPort {
    void Post(UiMessage) override {}
};

std::string Hex(std::span<const uint8_t> bytes) {
    std::string out;
    char b[4];
    for (uint8_t v : bytes) {
        std::snprintf(b, sizeof b, "%02X", v);
        if (!out.empty()) out += ' ';
        out += b;
    }
    return out;
}

struct Outcome {
    double seconds = 0;
    double cpuPercent = 0;
    uint64_t requests = 0;
    unsigned inStep = 0;       // devices whose report agreed
    unsigned checksumsOk = 0;  // devices whose reported checksums all equal the PC's
    unsigned bytesOk = 0;      // devices whose simulated tables hold the project's bytes
    std::string lastDevice;    // the requests the plant's last device took, by kind
};

// Every table the project holds for the device agrees with the device in checksum, and the
// simulator holds its bytes.
void Verify(CTrovana3Doc& doc, testing::SimProcess& sim, unsigned devices, Outcome& out) {
    for (unsigned d = 1; d <= devices; ++d) {
        bool crcs = true, bytes = true;
        std::vector<std::pair<std::string, std::string>> expected;
        {
            auto m = doc.LockModel();
            const CVokPrj& vok = *m.Vok(d);
            for (unsigned n = 1; n <= kCatalogueSize; ++n) {
                const CatalogueKey k = SplitCatalogueNumber(n);
                if (k.device != 0 && k.device != d) continue;
                const CTabPrj* tab = m.Table(n);
                if (tab == nullptr || !(tab->mode & kModeAutosync)) continue;
                const uint16_t K = IsVehicleTypeTable(k.table)
                                       ? vok.VehicleTypeCrc(k.table, k.vehicleType)
                                       : vok.deviceCrc[k.table];
                if (K != tab->pcCrc) crcs = false;
                expected.emplace_back("table " + std::to_string(d) + " " + std::to_string(k.table) +
                                          " " + std::to_string(k.vehicleType),
                                      Hex(tab->Data()));
            }
        }
        for (const auto& [command, hex] : expected) {
            const std::string answer = sim.Command(command).value_or("");
            if (answer.find(hex) == std::string::npos) bytes = false;
        }
        out.checksumsOk += crcs ? 1 : 0;
        out.bytesOk += bytes ? 1 : 0;
    }
}

// One run: the plant's devices 1..n, all at once or (alone) the selected device's loop.
Outcome RunPlant(unsigned devices, bool parallel, uint16_t port) {
    Outcome out;
    testing::SimProcess sim;
    if (!sim.Start({"--devices", "1-" + std::to_string(devices), "--udp", "--address-base",
                    "127.0.0." + std::to_string(kBase), "--port", std::to_string(port), "--seconds",
                    "900"})) {
        std::fprintf(stderr, "bench_parallel_sync: the simulator did not start\n");
        return out;
    }
    CTrovana3Doc doc;
    if (!testing::FillUdpPlant(doc, devices, port, kBase)) return out;
    SharedState shared;
    shared.selectedDevice = 1;
    shared.downloadRelease = true;
    shared.connection = ConnectionStatus::Offline;
    NullPort ui;
    CollectingConsole console;
    std::mutex mutex;
    std::condition_variable cv;
    std::set<unsigned> differed, agreed;
    CommConfig config;
    if (parallel) {
        for (unsigned d = 1; d <= devices; ++d)
            config.keepInStep.push_back(static_cast<uint8_t>(d));
    }
    config.onReport = [&](const SyncReport& r) {
        std::lock_guard lock(mutex);
        if (r.differences) differed.insert(r.device);
        if (!r.differences && differed.count(r.device)) agreed.insert(r.device);
        cv.notify_all();
    };
    CSerialComm comm(doc, shared, &ui, &console);
    comm.SetConfig(config);
    const double cpu0 = ProcessCpuSeconds();
    const auto start = Clock::now();
    comm.Start(true);
    {
        std::unique_lock lock(mutex);
        cv.wait_for(lock, std::chrono::minutes(10), [&] { return agreed.size() == devices; });
        out.inStep = static_cast<unsigned>(agreed.size());
    }
    out.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    out.cpuPercent = 100.0 * (ProcessCpuSeconds() - cpu0) / out.seconds;
    out.requests = comm.RequestsSent();
    comm.Stop(false);
    Verify(doc, sim, devices, out);
    out.lastDevice = sim.Command("requests " + std::to_string(devices)).value_or("");
    sim.Stop();
    return out;
}

void Print(const char* what, unsigned devices, const Outcome& o, double alone) {
    std::printf(
        "%-28s %2u devices: %7.3f s (%.3f x one device), %llu requests, communication thread "
        "%.2f %% of one core; in step %u, checksums %u, bytes %u\n",
        what, devices, o.seconds, alone > 0 ? o.seconds / alone : 0.0,
        static_cast<unsigned long long>(o.requests), o.cpuPercent, o.inStep, o.checksumsOk,
        o.bytesOk);
    std::printf("    %s\n", o.lastDevice.c_str());
    std::fflush(stdout);
}

}  // namespace

// Arguments: the plant sizes (default 20 75).
int main(int argc, char** argv) {
    std::vector<unsigned> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(static_cast<unsigned>(std::atoi(argv[i])));
    if (sizes.empty()) sizes = {20, 75};
    if (!testing::LoadGermanTexts()) {
        std::fprintf(stderr, "bench_parallel_sync: no text module\n");
        return 2;
    }
    const Outcome alone = RunPlant(1, false, kFirstPort);
    Print("one device alone (the loop)", 1, alone, alone.seconds);
    const Outcome one = RunPlant(1, true, kFirstPort + 1);
    Print("one device, --parallel", 1, one, alone.seconds);
    bool ok = alone.bytesOk == 1 && one.bytesOk == 1;
    for (unsigned n : sizes) {
        if (n < 1 || n > 75) continue;
        const Outcome plant = RunPlant(n, true, static_cast<uint16_t>(kFirstPort + 1 + n));
        Print("plant, --parallel", n, plant, alone.seconds);
        ok = ok && plant.inStep == n && plant.checksumsOk == n && plant.bytesOk == n;
    }
    return ok ? 0 : 1;
}
