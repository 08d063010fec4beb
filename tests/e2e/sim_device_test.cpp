// The simulator's device logic without sockets: request framing on the bus, the checksums it
// reports, and changes made in the device.
#include <gtest/gtest.h>

#include "model/checksum.h"
#include "sim/sim_device.h"
#include "sim/sim_plant.h"

namespace trovana::sim {
namespace {

Bytes BusRequest(uint8_t address, uint8_t fn, const Bytes& data) {
    Bytes b{address, 0x90, static_cast<uint8_t>(data.size() + 4), fn};
    b.insert(b.end(), data.begin(), data.end());
    uint8_t c = 0;
    for (uint8_t x : b)
        c ^= x;
    b.push_back(c);
    b.push_back(0xFF);
    return b;
}

TEST(SimFrames, BusRequestsAreFoundInNoiseAndAcrossReads) {
    BusRequestParser parser;
    Bytes stream{0x55, 0x90, 0x90};
    const Bytes a = BusRequest(3, 0x8E, {});
    const Bytes b = BusRequest(0, 0x14, {1, 2, 3});
    stream.insert(stream.end(), a.begin(), a.end());
    stream.insert(stream.end(), b.begin(), b.end());
    // Fed in two pieces split inside the second request.
    parser.Feed({stream.data(), stream.size() - 4});
    auto r = parser.Next();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->address, 3);
    EXPECT_EQ(r->function, 0x8E);
    EXPECT_FALSE(parser.Next());
    parser.Feed({stream.data() + stream.size() - 4, 4});
    r = parser.Next();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->address, 0);
    EXPECT_EQ(r->data, (Bytes{1, 2, 3}));
    EXPECT_FALSE(parser.Pending());

    // Datagrams: checksum checked, no end byte.
    Bytes d(a.begin(), a.end() - 1);
    EXPECT_TRUE(ParseUdpRequest(d));
    d.back() ^= 1;
    EXPECT_FALSE(ParseUdpRequest(d));
}

TEST(SimDevice, ChecksumsAsThePcComputesThem) {
    SimDevice dev(2);
    Bytes param(188, 0);
    param[39] = 2;  // vehicle types 0..2
    ASSERT_TRUE(dev.SetTable(0, 0, param));
    const Bytes t0{1, 2}, t1{3}, t2{4, 5, 6};
    dev.SetTable(30, 0, t0);
    dev.SetTable(30, 1, t1);
    EXPECT_EQ(dev.TableChecksum(30), 0xFFFF);  // type 2 has no table yet
    dev.SetTable(30, 2, t2);
    uint16_t combined = 0xFFFF;
    for (const Bytes* b : {&t0, &t1, &t2})
        combined = ChecksumStep(combined, static_cast<uint8_t>(TableChecksum(*b) & 0xFF));
    EXPECT_EQ(dev.TableChecksum(30), combined);
    EXPECT_EQ(dev.TableChecksum(0), TableChecksum(param));

    // Changed in the device: 0xAAAA in the block and in the type list, until the PC writes it.
    ASSERT_TRUE(dev.ChangeInDevice(30, 1));
    EXPECT_EQ(dev.TableChecksum(30), 0xAAAA);
    const Bytes list = dev.ChecksumList(30);
    ASSERT_EQ(list.size(), 2u + 3 * 2);
    EXPECT_EQ(list[4], 0xAA);
    EXPECT_EQ(list[5], 0xAA);
    const auto ack = dev.Handle({2, 0x0F + 30, {0, 1, 3}});
    ASSERT_TRUE(ack);
    EXPECT_EQ(ack->data, (Bytes{0, 0}));
    EXPECT_EQ(dev.TableChecksum(30), combined);
}

TEST(SimPlant, AChangeInTheDeviceCanGiveTheTableAnotherLength) {
    SimPlant plant;
    SimDevice& dev = plant.Add(1);
    ASSERT_TRUE(dev.SetTable(5, 0, {1, 2, 3}));
    struct Case {
        const char* command;
        const char* answer;
        unsigned table, vehicleType;
        size_t length;  // of the table afterwards
    };
    const Case cases[] = {
        {"change 1 5 0 6", "OK device 1 table 5 changed in the device, 6 bytes\n", 5, 0, 6},
        {"change 1 5 0 2", "OK device 1 table 5 changed in the device, 2 bytes\n", 5, 0, 2},
        {"change 1 5", "OK device 1 table 5 changed in the device\n", 5, 0, 2},
        {"change 1 30 2 238", "OK device 1 table 30 changed in the device, 238 bytes\n", 30, 2,
         238},
        {"change 1 30 2 239", "ERR device 1: table 30 cannot take 239 bytes\n", 30, 2, 238},
        {"change 1 0 0 188", "OK device 1 table 0 changed in the device, 188 bytes\n", 0, 0, 188},
        {"change 1 0 0 187", "ERR device 1: table 0 cannot take 187 bytes\n", 0, 0, 188},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(plant.Command(c.command), c.answer);
        EXPECT_EQ(dev.Table(c.table, c.vehicleType).size(), c.length);
        EXPECT_EQ(dev.TableChecksum(c.table), 0xAAAA);
    }
    // The kept bytes stay, the first of them changed.
    EXPECT_EQ(dev.Table(5), (Bytes{0, 2}));
    EXPECT_EQ(plant.Command("change 1 5 0 241").rfind("ERR cannot read", 0), 0u);
}

TEST(SimPlant, BroadcastsAreCarriedOutAndFaultsCountDown) {
    SimPlant plant;
    plant.Add(1);
    plant.Add(2);
    EXPECT_FALSE(plant.Answer({0, 0x14, {9}}, true));
    EXPECT_EQ(plant.Device(2)->Table(5), Bytes{9});
    EXPECT_EQ(plant.Command("bad 2 checksum 2"), "OK device 2 bad checksum\n");
    const Request ask{2, 0x8E, {}};
    auto good = [](const Outgoing& o) {
        uint8_t c = 0;
        for (size_t i = 0; i + 2 < o.bytes.size(); ++i)
            c ^= o.bytes[i];
        return c == o.bytes[o.bytes.size() - 2];
    };
    EXPECT_FALSE(good(*plant.Answer(ask, true)));
    EXPECT_FALSE(good(*plant.Answer(ask, true)));
    EXPECT_TRUE(good(*plant.Answer(ask, true)));
    EXPECT_FALSE(plant.Answer({7, 0x8E, {}}, true));  // no device 7
    EXPECT_EQ(ParseDeviceList("3,1-2,2"), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_FALSE(ParseDeviceList("0-3"));
    EXPECT_FALSE(ParseDeviceList("5-4"));
}

}  // namespace
}  // namespace trovana::sim
