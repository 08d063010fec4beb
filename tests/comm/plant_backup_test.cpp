// The tables of several devices read at once over loopback UDP for a backup: each device's
// replies go to its own read, and a device without answer stops once its connection counter
// is empty, without holding up the others.
#include <gtest/gtest.h>

#include "comm/plant_backup.h"
#include "process.h"
#include "udp_plant_peer.h"

namespace trovana {
namespace {

using namespace std::chrono_literals;
using testing::UdpPlantPeer;

constexpr uint8_t kBase = 200;  // device n on 127.0.0.(200 + n)

struct PlantBackupTest : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(socket.Open(port, "127.0.0.1", 0)) << socket.OpenError();
        for (uint8_t d = 1; d <= 3; ++d)
            addresses.Append(d, UdpPlantPeer::Address(kBase, d));
    }
    // Each device's own table 21 and the shared vehicle-type table 29 of type 1; device 3 also
    // its table 22.
    std::vector<SideReadRequest> Requests() const {
        std::vector<SideReadRequest> out;
        for (unsigned d = 1; d <= 3; ++d) {
            SideReadRequest r{d, d, {CatalogueNumber(21, d, 0), CatalogueNumber(29, 0, 1)}};
            if (d == 3) r.tables.push_back(CatalogueNumber(22, d, 0));
            out.push_back(r);
        }
        return out;
    }

    uint16_t port = testing::FreeUdpPort();
    CUDPSocket socket;
    CIkbAddrList addresses;
    // A short wait, so that the silent device's budget runs out soon.
    LinkTiming timing{40ms, 5ms, 1ms, 20ms, 10ms};
};

TEST_F(PlantBackupTest, EachDeviceGetsItsOwnRepliesAndASilentOneStopsAfterItsBudget) {
    UdpPlantPeer peer({1, 2}, kBase, port);  // nothing answers for device 3
    ASSERT_TRUE(peer.Ok());
    peer.WithPlant([](sim::SimPlant& plant) {
        for (uint8_t d = 1; d <= 2; ++d) {
            // Vehicle types 0..1, as the parameter table's byte 39 gives them.
            std::vector<uint8_t> param(188, 0);
            param[39] = 1;
            EXPECT_TRUE(plant.Device(d)->SetTable(0, 0, param));
            EXPECT_TRUE(plant.Device(d)->SetTable(21, 0, std::vector<uint8_t>(240, 0x10 * d)));
            EXPECT_TRUE(plant.Device(d)->SetTable(29, 1, std::vector<uint8_t>(20, 0x70 + d)));
        }
        return 0;
    });
    std::atomic<uint64_t> requests{0};
    PlantBackupContext context{socket, addresses, port, timing, {}, &requests};
    const auto read = BackUpPlantUdp(context, Requests());

    ASSERT_EQ(read.size(), 3u);
    for (unsigned d = 1; d <= 2; ++d) {
        SCOPED_TRACE(d);
        const BackedUpDevice& b = read[d - 1];
        EXPECT_EQ(b.device, d);
        EXPECT_TRUE(b.answered);
        ASSERT_EQ(b.tables.size(), 2u);
        EXPECT_EQ(b.tables[0].status, SideReadStatus::Read);
        EXPECT_EQ(b.tables[0].bytes, std::vector<uint8_t>(240, static_cast<uint8_t>(0x10 * d)));
        EXPECT_EQ(b.tables[1].status, SideReadStatus::Read);
        EXPECT_EQ(b.tables[1].bytes, std::vector<uint8_t>(20, static_cast<uint8_t>(0x70 + d)));
    }
    // The switch to the vehicle type was put back.
    peer.WithPlant([](sim::SimPlant& plant) {
        EXPECT_EQ(plant.Device(1)->CurrentVehicleType(), 0);
        EXPECT_EQ(plant.Device(2)->CurrentVehicleType(), 0);
        return 0;
    });
    const BackedUpDevice& silent = read[2];
    EXPECT_FALSE(silent.answered);
    EXPECT_EQ(silent.requests, size_t{kLinkBudget});
    ASSERT_EQ(silent.tables.size(), 3u);
    for (const SideReadReply& r : silent.tables)
        EXPECT_NE(r.status, SideReadStatus::Read);
    EXPECT_EQ(requests.load(), read[0].requests + read[1].requests + read[2].requests);
}

TEST_F(PlantBackupTest, AnEndAskedForStopsEveryReadAtOnce) {
    UdpPlantPeer peer({1, 2, 3}, kBase, port);
    ASSERT_TRUE(peer.Ok());
    PlantBackupContext context{socket, addresses, port, timing, [] { return false; }, nullptr};
    const auto read = BackUpPlantUdp(context, Requests());
    ASSERT_EQ(read.size(), 3u);
    for (const BackedUpDevice& b : read) {
        EXPECT_EQ(b.requests, 0u);
        for (const SideReadReply& r : b.tables)
            EXPECT_EQ(r.status, SideReadStatus::Stopped);
    }
}

}  // namespace
}  // namespace trovana
