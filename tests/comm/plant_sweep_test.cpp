// A sweep of the plant only looks: each device gets back the checksum list it had selected,
// also when the sweep is ended midway, and a device cut short is not reported as checked.
#include <gtest/gtest.h>

#include <optional>

#include "comm/plant_sweep.h"
#include "process.h"
#include "three_device_project.h"
#include "udp_plant_peer.h"

namespace trovana {
namespace {

using namespace std::chrono_literals;
using testing::UdpPlantPeer;

constexpr uint8_t kBase = 210;  // device n on 127.0.0.(210 + n)

TEST(PlantSweepTest, EveryDeviceGetsItsOwnSelectionBackEvenWhenTheSweepEndsMidway) {
    struct Case {
        const char* name;
        std::optional<uint64_t> endAfter;  // requests sent before the sweep is asked to end
    };
    for (const Case c : {Case{"whole sweep", std::nullopt}, Case{"ended under way", 5},
                         Case{"ended at once", 0}}) {
        SCOPED_TRACE(c.name);
        const uint16_t port = testing::FreeUdpPort();
        CTrovana3Doc doc;
        testing::MakeThreeDeviceProject(doc, port,
                                        [](uint8_t d) { return UdpPlantPeer::Address(kBase, d); });
        UdpPlantPeer peer({1, 2, 3}, kBase, port);
        ASSERT_TRUE(peer.Ok());
        peer.WithPlant([](sim::SimPlant& plant) {
            for (uint8_t d = 1; d <= 3; ++d)
                (void)plant.Device(d)->Handle(sim::Request{d, 0x0E, {31, 0}});
            return 0;
        });
        CUDPSocket socket;
        ASSERT_TRUE(socket.Open(port, "127.0.0.1", 0)) << socket.OpenError();
        std::atomic<uint64_t> requests{0};
        PlantSweepContext context{doc, socket, LinkTiming{100ms, 5ms, 1ms, 20ms, 10ms},
                                  {},  {},     &requests};
        if (c.endAfter) context.goOn = [&] { return requests < *c.endAfter; };
        const auto swept = SweepPlantUdp(context, {1, 2, 3});

        ASSERT_EQ(swept.size(), 3u);
        peer.WithPlant([](sim::SimPlant& plant) {
            for (uint8_t d = 1; d <= 3; ++d) {
                EXPECT_EQ(plant.Device(d)->SelectedList(), 31) << int(d);
                EXPECT_EQ(plant.Device(d)->CurrentVehicleType(), 0) << int(d);
            }
            return 0;
        });
        for (const SweptDevice& d : swept)
            EXPECT_EQ(d.online, !c.endAfter) << d.device;
        if (c.endAfter == 0u) {
            EXPECT_EQ(requests, 0u);
        }
    }
}

}  // namespace
}  // namespace trovana
