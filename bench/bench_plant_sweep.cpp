// The plant status at a glance over loopback UDP against trovana-sim: one device's sweep
// against its floor (its requests at the pacing of one device: 50 ms after each request, 2 ms
// after each reply), and a sweep of 75 devices at once against one device's.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "comm/plant_sweep.h"
#include "process.h"
#include "test_support.h"
#include "udp_plant.h"

namespace {

using namespace trovana;
using Clock = std::chrono::steady_clock;

constexpr uint8_t kBase = 160;  // device n on 127.0.0.(160 + n)
constexpr unsigned kPlant = 75;
constexpr int kRounds = 5;

// The shortest of kRounds sweeps of devices 1..n, in milliseconds; negative when a device did
// not answer every request.
double SweepMs(CTrovana3Doc& doc, CUDPSocket& socket, unsigned n) {
    std::vector<uint8_t> devices;
    for (unsigned d = 1; d <= n; ++d)
        devices.push_back(static_cast<uint8_t>(d));
    double best = 1e12;
    for (int r = 0; r < kRounds; ++r) {
        PlantSweepContext context{doc, socket, LinkTiming{}, SyncReleases{}, {}, nullptr};
        const auto start = Clock::now();
        const auto swept = SweepPlantUdp(context, devices);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        for (const SweptDevice& d : swept) {
            if (!d.online || d.requests != kSweepRequests) return -1;
        }
        best = std::min(best, ms);
    }
    return best;
}

}  // namespace

int main() {
    const uint16_t port = testing::FreeUdpPort();
    CTrovana3Doc doc;
    if (!testing::FillUdpPlant(doc, kPlant, port, kBase)) return 1;
    testing::SimProcess sim;
    if (!sim.Start({"--devices", "1-" + std::to_string(kPlant), "--udp", "--address-base",
                    "127.0.0." + std::to_string(kBase), "--port", std::to_string(port), "--seconds",
                    "300"},
                   std::chrono::seconds(10))) {
        std::fprintf(stderr, "bench_plant_sweep: the simulator did not start\n");
        return 1;
    }
    CUDPSocket socket;
    if (!socket.Open(port, "127.0.0.1", 0)) {
        std::fprintf(stderr, "bench_plant_sweep: no socket: %s\n", socket.OpenError().c_str());
        return 1;
    }
    const LinkTiming timing;
    const double floor =
        static_cast<double>(kSweepRequests) *
        static_cast<double>((timing.requestPause + timing.afterReplyPause).count());
    const double one = SweepMs(doc, socket, 1);
    const double plant = SweepMs(doc, socket, kPlant);
    sim.Stop();
    if (one < 0 || plant < 0) {
        std::fprintf(stderr, "bench_plant_sweep: a device did not answer every request\n");
        return 1;
    }
    const bool oneOk = one >= floor && one <= 1.05 * floor;
    const bool plantOk = plant <= 1.2 * one;
    std::printf("one device: %.1f ms for %zu requests, floor %.1f ms (%.3fx)  %s\n", one,
                kSweepRequests, floor, one / floor, oneOk ? "ok" : "OUTSIDE 1.0..1.05x");
    std::printf("%u devices: %.1f ms (%.3fx one device)  %s\n", kPlant, plant, plant / one,
                plantOk ? "ok" : "ABOVE 1.2x");
    return oneOk && plantOk ? 0 : 1;
}
