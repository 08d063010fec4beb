// The simulator's device logic without sockets: request framing on the bus, the checksums it
// reports, changes made in the device, the byte layouts of its online answers and vehicles
// driving along its segments.
#include <gtest/gtest.h>

#include "comm/state_decode_ikb.h"
#include "comm/state_decode_module.h"
#include "comm/state_decode_vehicle.h"
#include "model/checksum.h"
#include "sim/sim_device.h"
#include "sim/sim_plant.h"

namespace trovana::sim {
namespace {

// Builds a bus frame: the length byte is the data size plus 4, the checksum is the XOR of
// everything before it, and 0xFF ends the frame. Address 3, function 0x8E without data gives 03 90
// 04 8E 19 FF. The length is one byte, so at most 251 data bytes fit.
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
    // The noise holds 0x90, the mark that also stands second in a real request, so the parser has
    // to give up false starts without losing the request behind them.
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
    // An incomplete request yields nothing but must be kept, because the next Feed brings only its
    // rest.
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
    // Flipping one bit of the checksum, 0x19 to 0x18, is enough for the datagram to be refused.
    d.back() ^= 1;
    EXPECT_FALSE(ParseUdpRequest(d));
}

TEST(SimDevice, ChecksumsAsThePcComputesThem) {
    SimDevice dev(2);
    Bytes param(188, 0);
    // Byte 39 holds the highest vehicle type, so the checksum of a vehicle type table covers three
    // tables here.
    param[39] = 2;  // vehicle types 0..2
    ASSERT_TRUE(dev.SetTable(0, 0, param));
    const Bytes t0{1, 2}, t1{3}, t2{4, 5, 6};
    dev.SetTable(30, 0, t0);
    dev.SetTable(30, 1, t1);
    EXPECT_EQ(dev.TableChecksum(30), 0xFFFF);  // type 2 has no table yet
    dev.SetTable(30, 2, t2);
    // The combined checksum starts at 0xFFFF and takes in the low byte of each table's own
    // checksum, in the order of the types. A different order or the full 16 bits would give
    // another value.
    uint16_t combined = 0xFFFF;
    for (const Bytes* b : {&t0, &t1, &t2})
        combined = ChecksumStep(combined, static_cast<uint8_t>(TableChecksum(*b) & 0xFF));
    EXPECT_EQ(dev.TableChecksum(30), combined);
    EXPECT_EQ(dev.TableChecksum(0), TableChecksum(param));

    // Changed in the device: 0xAAAA in the block and in the type list, until the PC writes it.
    ASSERT_TRUE(dev.ChangeInDevice(30, 1));
    EXPECT_EQ(dev.TableChecksum(30), 0xAAAA);
    const Bytes list = dev.ChecksumList(30);
    // Two leading bytes, then two for each type: type 1 stands at bytes 4 and 5.
    ASSERT_EQ(list.size(), 2u + 3 * 2);
    EXPECT_EQ(list[4], 0xAA);
    EXPECT_EQ(list[5], 0xAA);
    // The function code for writing is 0x0F plus the table number, here 0x2D. The data is the
    // vehicle type in two bytes, 0 1, and then the content 3. As this is the old content, the
    // combined checksum returns to its earlier value.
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
    // The rows build on one another: table 5 goes from 3 bytes to 6, then to 2, and stays at 2
    // when no length is given. A refused command leaves the length of the row before it.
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
        // Holds after the refused rows too, because an accepted change of the same table came
        // before them and its mark stays.
        EXPECT_EQ(dev.TableChecksum(c.table), 0xAAAA);
    }
    // The kept bytes stay, the first of them changed.
    EXPECT_EQ(dev.Table(5), (Bytes{0, 2}));
    // This length is turned down while the command is being read, with a different error from the
    // one for a length the table cannot take.
    EXPECT_EQ(plant.Command("change 1 5 0 241").rfind("ERR cannot read", 0), 0u);
}

TEST(SimPlant, BroadcastsAreCarriedOutAndFaultsCountDown) {
    SimPlant plant;
    plant.Add(1);
    plant.Add(2);
    // Address 0 reaches the devices without getting an answer. Function 0x14 is 0x0F + 5, so the
    // byte 9 becomes table 5.
    EXPECT_FALSE(plant.Answer({0, 0x14, {9}}, true));
    EXPECT_EQ(plant.Device(2)->Table(5), Bytes{9});
    EXPECT_EQ(plant.Command("bad 2 checksum 2"), "OK device 2 bad checksum\n");
    const Request ask{2, 0x8E, {}};
    // In this form of the answer one end byte follows the checksum. The XOR therefore leaves out
    // the last two bytes and is compared with the last but one.
    auto good = [](const Outgoing& o) {
        uint8_t c = 0;
        for (size_t i = 0; i + 2 < o.bytes.size(); ++i)
            c ^= o.bytes[i];
        return c == o.bytes[o.bytes.size() - 2];
    };
    // Each answer uses up one of the two ordered faults, so the third is good again.
    EXPECT_FALSE(good(*plant.Answer(ask, true)));
    EXPECT_FALSE(good(*plant.Answer(ask, true)));
    EXPECT_TRUE(good(*plant.Answer(ask, true)));
    EXPECT_FALSE(plant.Answer({7, 0x8E, {}}, true));  // no device 7
    // Overlapping entries are merged and sorted; device 0 and a range running backwards are
    // refused.
    EXPECT_EQ(ParseDeviceList("3,1-2,2"), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_FALSE(ParseDeviceList("0-3"));
    EXPECT_FALSE(ParseDeviceList("5-4"));
}

// A layout row: position point, begin and end (24 bits, high byte first) and N1.
void PutSegment(Bytes& block, unsigned row, uint16_t point, uint32_t begin, uint32_t end,
                uint8_t next = 0) {
    // A row takes 16 bytes, counted from 0, so the block must hold at least 16 * (row + 1) bytes.
    // The 240 bytes used below have room for 15 rows.
    uint8_t* r = &block[16 * row];
    r[0] = static_cast<uint8_t>(point >> 8);
    r[1] = static_cast<uint8_t>(point);
    // A begin of 1000 is 0x0003E8 and is stored as 00 03 E8.
    r[6] = static_cast<uint8_t>(begin >> 16);
    r[7] = static_cast<uint8_t>(begin >> 8);
    r[8] = static_cast<uint8_t>(begin);
    r[9] = static_cast<uint8_t>(end >> 16);
    r[10] = static_cast<uint8_t>(end >> 8);
    r[11] = static_cast<uint8_t>(end);
    r[14] = next;
}

// Device 1 of a small plant: segments 1 [1000, 1999], 2 [2000, 2499] with N1 = 4, 3 [3000,
// 3999] and 4 [5000, 5999] with position points 11..14; IKB coupling 1 [11, 1, 3, 8] and
// coupling 3 on segment 2; power module 2 [5, 21h, 6, 33h] and module 4 on segment 4; a
// power-module offset of 100. The device's clock stands still until the test moves it.
class OnlineDevice : public ::testing::Test {
  protected:
    void SetUp() override {
        // The clock reads the fixture's member at each call, so moving now is seen by the device
        // at once.
        dev.SetClock([this] { return now; });
        Bytes param(188, 0);
        // The offset lies in bytes 40 and 41, high byte first. With the 5 of module 2 it gives the
        // logical address 105, 0x69 in the answer.
        param[40] = 0;
        param[41] = 100;
        const uint8_t module2[] = {5, 0x21, 6, 0x33}, module4[] = {7, 0x10, 4, 0};
        // Modules take four bytes each from byte 44 on and count from 1: module 2 starts at 48,
        // module 4 at 56.
        std::copy(std::begin(module2), std::end(module2), param.begin() + 44 + 4);
        std::copy(std::begin(module4), std::end(module4), param.begin() + 44 + 12);
        const uint8_t link1[] = {11, 1, 3, 8}, link3[] = {12, 2, 2, 1};
        // Couplings follow at byte 108, also four bytes each, so coupling 3 starts at 116. Up to
        // the end of the table at 188 there is room for 20, which is why coupling 21 does not
        // exist.
        std::copy(std::begin(link1), std::end(link1), param.begin() + 108);
        std::copy(std::begin(link3), std::end(link3), param.begin() + 108 + 8);
        ASSERT_TRUE(dev.SetTable(0, 0, param));
        // The rows after the fourth stay zero and are no segments.
        Bytes block(240, 0);
        PutSegment(block, 0, 11, 1000, 1999);
        PutSegment(block, 1, 12, 2000, 2499, 4);
        PutSegment(block, 2, 13, 3000, 3999);
        PutSegment(block, 3, 14, 5000, 5999);
        ASSERT_TRUE(dev.SetTable(21, 0, block));
    }
    // The reply bytes after the two echo bytes of an extended request.
    Bytes Ask(const Bytes& data) {
        // Sends an extended request, whose data must have at least two bytes because both are
        // compared with the echo. A missing or wrong reply is reported here and returned as empty,
        // so that a size check in the caller fails too.
        const auto reply = dev.Handle({1, 0xFF, data});
        EXPECT_TRUE(reply);
        if (!reply || reply->function != 0xFF || reply->data.size() < 2) return {};
        EXPECT_EQ(reply->data[0], data[0]);
        EXPECT_EQ(reply->data[1], data[1]);
        return Bytes(reply->data.begin() + 2, reply->data.end());
    }
    // Moves the device's time without sleeping, which makes positions and time stamps exact.
    void Wait(int ms) { now += std::chrono::milliseconds(ms); }

    // Starts at zero, so the log records written before the first Wait carry the time stamp 0.
    SimClock::time_point now{};
    SimDevice dev{1};
};

TEST_F(OnlineDevice, AnswersHaveTheLayoutsTheViewsDecode) {
    struct Case {
        const char* what;
        unsigned positionBits;
        Bytes request;                                 // extended request data
        size_t size;                                   // of the reply bytes after the echo
        std::vector<std::pair<size_t, Bytes>> expect;  // offset, bytes
    };
    // The order matters: vehicle 300 has to be simulated before it is asked for by number, and the
    // log parameters are written, read back and then sent one byte short against the same device.
    const Case cases[] = {
        {"IKB coupling 1: this device, local segment, neighbour, its segment",
         18,
         {0x82, 1},
         14,
         {{0, {0x01, 0x01, 0x03, 0x08}}, {12, {0x01}}}},
        {"IKB coupling 21 does not exist", 18, {0x82, 21}, 14, {{0, {0x01, 0, 0, 0}}, {12, {0}}}},
        {"power module 2: bus, type, logical address 105, segment, parametrisation",
         18,
         {0x81, 2},
         28,
         {{0, {0x05, 0x21, 0x69, 0x00, 0x06, 0x33, 0x04, 0x04}}, {20, {0x01}}}},
        {"power module 0 does not exist", 18, {0x81, 0}, 28, {{0, Bytes(8, 0)}}},
        {"simulated vehicle 300 at 0x2ABCD, status A 5A, status B 0C, target 1000",
         18,
         {0x8F, 0, 0x2C, 0x01, 0x5A, 0x0E, 0xAB, 0xCD, 0x03, 0xE8, 0, 0},
         90,
         {{0, {0x01, 0x00, 0x2C, 0x01, 0x5A, 0x0E, 0xAB, 0xCD, 0x0C}},
          {20, {0xE8, 0x03}},
          {22, {0xCD, 0xAB, 0x02, 0x00}}}},
        {"the same vehicle asked for by number",
         18,
         {0x83, 0, 0x2C, 0x01},
         90,
         {{2, {0x2C, 0x01, 0x5A, 0x0E, 0xAB, 0xCD}}}},
        {"20 position bits: raw 1F 12 34 is position 0xF1234",
         20,
         {0x8F, 0, 0x07, 0x00, 0x00, 0x1F, 0x12, 0x34, 0x00, 0x0D, 0, 0},
         90,
         {{4, {0x00, 0x1F, 0x12, 0x34, 0x10}}, {22, {0x34, 0x12, 0x0F, 0x00}}}},
        {"18 position bits: the same bytes are position 0x31234",
         18,
         {0x8F, 0, 0x07, 0x00, 0x00, 0x1F, 0x12, 0x34, 0x00, 0x0D, 0, 0},
         90,
         {{4, {0x00, 0x1F, 0x12, 0x34, 0x1C}}, {22, {0x34, 0x12, 0x03, 0x00}}}},
        {"a simulated vehicle in segment 3 at its position point's target",
         18,
         {0x8F, 0, 0x08, 0x00, 0x00, 0x00, 0x0B, 0xB8, 0x00, 0x0E, 0, 0},
         90,
         {{14, {3, 0, 4, 0, 13, 0, 14, 0}}}},
        {"a vehicle the device does not know",
         18,
         {0x83, 0, 0x09, 0x00},
         90,
         {{0, {0x01, 0x00, 0x09, 0x00, 0x00, 0x00, 0x00, 0x00}}}},
        {"log parameters written",
         18,
         [] {
             Bytes b{0x85, 0};
             // Sets byte 12 alone, so the next two cases can tell whether the device kept the
             // parameters.
             for (uint8_t i = 0; i < 64; ++i)
                 b.push_back(i == 12 ? 1 : 0);
             return b;
         }(),
         64,
         {{11, {0, 1, 0}}}},
        {"log parameters read back", 18, {0x85, 0}, 64, {{0, Bytes(12, 0)}, {12, {1}}}},
        {"63 log parameter bytes change nothing",
         18,
         [] {
             Bytes b{0x85, 0};
             // Only 63 parameter bytes follow the two leading ones; the reply still has to show
             // the 1 written before.
             b.resize(2 + 63, 0);
             return b;
         }(),
         64,
         {{12, {1}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The width splits the first raw byte between status B and the position. With 20 bits 0x1F
        // gives status 0x10 and position 0xF1234; with 18 bits it gives 0x1C and 0x31234.
        dev.SetShape(c.positionBits, 4);
        const Bytes reply = Ask(c.request);
        ASSERT_EQ(reply.size(), c.size);
        // Offsets count from the first byte after the echo, as Ask has cut it off.
        for (const auto& [at, bytes] : c.expect) {
            SCOPED_TRACE(at);
            EXPECT_EQ(Bytes(reply.begin() + static_cast<long>(at),
                            reply.begin() + static_cast<long>(at + bytes.size())),
                      bytes);
        }
    }

    // The PC's own reading of the answers.
    dev.SetShape(20, 4);
    const Bytes v = Ask({0x8F, 0, 0x07, 0x00, 0x00, 0x1F, 0x12, 0x34, 0x00, 0x0D, 0, 0});
    ASSERT_EQ(v.size(), kVehicleStateBytes);
    // 0xF1234 is 987700 in decimal, without the status bits above it.
    EXPECT_EQ(DecodeVehicleState(std::span<const uint8_t, 90>(v.data(), 90),
                                 20)[VehicleField::RawPosition],
              "987700");
    const Bytes k = Ask({0x82, 1});
    const IkbStateTexts ikb = DecodeIkbState(std::span<const uint8_t, 14>(k.data(), 14), 1);
    // The texts join device and segment, so the coupling bytes 1, 1, 3, 8 read as 1_01 here and
    // 3_08 on the other side.
    EXPECT_EQ(ikb.localSegment, " 1_01");
    EXPECT_EQ(ikb.remoteSegment, " 3_08");
    const Bytes m = Ask({0x81, 2});
    const ModuleStateTexts module =
        DecodeModuleState(std::span<const uint8_t, 28>(m.data(), 28), 2);
    EXPECT_EQ(module[ModuleField::Bus], "  5");
    EXPECT_EQ(module[ModuleField::Type], "21h");
    EXPECT_EQ(module[ModuleField::Logical], " 105");
    EXPECT_EQ(module[ModuleField::Segment], "  6");

    // Vehicle 258 logged in soft (first in the poll list), in hard twice (once in the list),
    // out hard; a command without its two bytes is refused.
    const struct {
        uint8_t fn;
        Bytes data;
        Bytes status;
        size_t listed;
    } commands[] = {
        {0x4C, {0x01, 0x02}, {0, 0}, 1}, {0x4B, {0x01, 0x02}, {0, 0}, 1},
        {0x4B, {0x00, 0x05}, {0, 0}, 2}, {0x4E, {0x01, 0x02}, {0, 0}, 1},
        {0x4D, {0x00, 0x05}, {0, 0}, 0}, {0x4C, {0x01}, {0, 1}, 0},
        {0x4C, {0x00, 0x00}, {0, 1}, 0},
    };
    dev.SetShape(18, 4);
    for (const auto& c : commands) {
        SCOPED_TRACE(c.fn);
        const auto reply = dev.Handle({1, c.fn, c.data});
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->function, c.fn);
        EXPECT_EQ(reply->data, c.status);
        EXPECT_EQ(dev.PollList().size(), c.listed);
    }
    // The log: booted, the position of each simulated vehicle, the poll list entries and exits
    // with the vehicle as N and its list index in b3; 10 bytes each, time stamp and device.
    Wait(50);
    dev.AddLogRecord(11, 100, 0, 0, 42);
    const Bytes log = Ask({0x84, 0});
    ASSERT_EQ(log.size() % 10, 0u);
    std::vector<Bytes> records;
    for (size_t i = 0; i < log.size(); i += 10)
        records.emplace_back(log.begin() + static_cast<long>(i),
                             log.begin() + static_cast<long>(i + 10));
    // The checks of the first and last record need records to look at.
    ASSERT_GE(records.size(), 3u);
    EXPECT_EQ(records.front(), (Bytes{250, 0, 0, 0, 0, 0, 0, 1, 1, 0}));
    EXPECT_EQ(records.back(), (Bytes{11, 100, 0, 0, 5, 0, 0, 1, 42, 0}));
    // Looks for a whole record anywhere in the log, so the order between the first and the last is
    // left open. Numbers are low byte first here: 258 appears as 02 01.
    const auto has = [&records](const Bytes& r) {
        return std::find(records.begin(), records.end(), r) != records.end();
    };
    EXPECT_TRUE(has({11, 0xCD, 0xAB, 0x02, 0, 0, 0, 1, 0x2C, 0x01}));  // vehicle 300 at 0x2ABCD
    EXPECT_TRUE(has({40, 0, 0, 1, 0, 0, 0, 1, 0x02, 0x01}));           // 258 in, index 1
    EXPECT_TRUE(has({40, 0, 0, 2, 0, 0, 0, 1, 0x05, 0x00}));           // 5 in, index 2
    EXPECT_TRUE(has({41, 0, 0, 1, 0, 0, 0, 1, 0x02, 0x01}));           // 258 out from index 1
    // Reading the log empties it, so a second request brings nothing.
    EXPECT_TRUE(Ask({0x84, 0}).empty());
}

TEST_F(OnlineDevice, CountersCountEveryAnswer) {
    for (int i = 1; i <= 3; ++i) {
        // Byte 13 counts the coupling answers and byte 8 the module answers. Both show i in the
        // same pass, so neither advances the other.
        EXPECT_EQ(Ask({0x82, 1})[13], i);
        EXPECT_EQ(Ask({0x81, 2})[8], i);
    }
    EXPECT_EQ(Ask({0x82, 7})[13], 4);  // also for a link that is not there
    // Four coupling answers have been given so far; these 252 bring the count to 256, which is 0
    // in one byte, and the next one shows 1.
    for (int i = 5; i <= 256; ++i)
        Ask({0x82, 1});
    EXPECT_EQ(Ask({0x82, 1})[13], 1);  // it wraps

    // The requests received, per kind, also while the device is silent.
    SimPlant plant;
    plant.Add(3);
    // Two vehicle requests, one coupling request, one list read, a broadcast that writes table 5,
    // and a function counted as other. The silent request further down makes the third vehicle
    // request.
    for (const Request& r : {Request{3, 0xFF, {0x83, 0, 1, 0}}, Request{3, 0xFF, {0x83, 1}},
                             Request{3, 0xFF, {0x82, 1}}, Request{3, 0x8E, {}},
                             Request{0, 0x14, {1}}, Request{3, 0x42, {}}}) {
        plant.Answer(r, false);
    }
    EXPECT_EQ(plant.Command("silent 3 on"), "OK device 3 silent on\n");
    EXPECT_FALSE(plant.Answer({3, 0xFF, {0x83, 1}}, false));
    EXPECT_EQ(plant.Command("requests 3 vehicle"), "OK device 3 requests vehicle 3\n");
    EXPECT_EQ(plant.Command("requests 3"),
              "OK device 3 requests write-param 0 select-list 0 write-table 1 login-hard 0 "
              "login-soft 0 logout-soft 0 logout-hard 0 read-param 0 read-list 1 read-table 0 "
              "module 0 ikb 1 vehicle 3 log 0 log-param 0 simulated 0 other 1\n");
    EXPECT_EQ(plant.Command("requests 3 nothing").rfind("ERR cannot read", 0), 0u);
}

TEST_F(OnlineDevice, ADrivenVehicleMovesAlongTheSegments) {
    dev.SetShape(18, 4);
    // An empty string means success; otherwise Drive returns the reason. Driving also puts the
    // vehicle on the poll list.
    ASSERT_EQ(dev.Drive(42, 1000, 1), "");
    EXPECT_EQ(dev.PollList(), std::vector<uint16_t>{42});
    // From the beginning of segment 1 at 1 m/s: on into 2, by its N1 into 4 (3 is passed by),
    // and from the end of the stretch back to the first segment.
    const struct {
        // Waits add up, and at 1000 mm/s one millisecond is one unit of position. A round through
        // segments 1, 2 and 4 is 1000 + 500 + 1000 = 2500 units, so the last wait of 3500 is one
        // round and 1000 more: from 1000 to 2000.
        int waitMs;
        uint8_t segment, lastSegment;
        uint32_t position;
        uint16_t point;
    } steps[] = {
        {0, 1, 0, 1000, 11},   {500, 1, 0, 1500, 11}, {499, 1, 0, 1999, 11},
        {1, 2, 1, 2000, 12},   {499, 2, 1, 2499, 12}, {1, 4, 2, 5000, 14},
        {999, 4, 2, 5999, 14}, {1, 1, 4, 1000, 11},   {3500, 2, 1, 2000, 12},
    };
    // The answer also carries the position given in the answer before it. An additional request in
    // the loop would therefore upset the next comparison.
    uint32_t previous = 1000;
    for (const auto& s : steps) {
        Wait(s.waitMs);
        SCOPED_TRACE(testing::Message() << "position " << s.position);
        const Bytes v = Ask({0x83, 1});  // the first vehicle of the poll list
        ASSERT_EQ(v.size(), kVehicleStateBytes);
        EXPECT_EQ(v[2] | v[3] << 8, 42);
        EXPECT_EQ(DecodePosition(v[5], v[6], v[7], 18), s.position);
        EXPECT_EQ(v[14], s.segment);
        EXPECT_EQ(v[15], s.lastSegment);
        EXPECT_EQ(v[18] | v[19] << 8, s.point);
        // The decoded positions are four bytes, low byte first, unlike the raw ones in bytes 5 to
        // 7.
        const auto akt = static_cast<uint32_t>(v[22] | v[23] << 8 | v[24] << 16 | v[25] << 24);
        const auto last = static_cast<uint32_t>(v[26] | v[27] << 8 | v[28] << 16 | v[29] << 24);
        EXPECT_EQ(akt, s.position);
        EXPECT_EQ(last, previous);
        EXPECT_EQ(v[10], 0x01);  // driving
        previous = s.position;
    }

    // Segment 2 carries IKB coupling 3 and segment 4 power module 4: the vehicle shows there
    // while it is in them, and the module counts it in and out.
    ASSERT_EQ(dev.Drive(42, 1000, 2), "");
    // After 200 ms the vehicle is at 2200, and the coupling shows 200, the distance from the
    // beginning of segment 2, followed by the vehicle number.
    Wait(200);
    const Bytes k = Ask({0x82, 3});
    EXPECT_EQ(Bytes(k.begin() + 4, k.begin() + 8), (Bytes{200, 0, 42, 0}));
    // Now 600 ms from the start of segment 2, which is 500 long: the vehicle is 100 into segment
    // 4.
    Wait(400);  // into segment 4
    Bytes m = Ask({0x81, 4});
    EXPECT_EQ(m[10] | m[11] << 8, 42);
    // The rounds driven above have already passed segment 4, so the counters are compared with
    // these values rather than with fixed numbers.
    const uint8_t in = m[12], out = m[13];
    // Segment 4 is 1000 long and the vehicle was 100 into it, so it is now 100 into segment 1.
    Wait(1000);  // out of it again
    m = Ask({0x81, 4});
    EXPECT_EQ(m[10] | m[11] << 8, 0);
    EXPECT_EQ(m[12], in);
    EXPECT_EQ(m[13], out + 1);

    // Stopped, it stays; driven again it goes on from there.
    SimPlant plant;
    SimDevice& p = plant.Add(1);
    p.SetClock([this] { return now; });
    // The layout block is all that driving needs; this device gets no parameter table.
    p.SetTable(21, 0, dev.Table(21));
    EXPECT_EQ(plant.Command("drive 1 7 500 3"),
              "OK device 1 vehicle 7 drives at 500 mm/s from segment 3\n");
    // 500 mm/s for one second from the beginning of segment 3 at 3000 gives 3500.
    Wait(1000);
    EXPECT_EQ(plant.Command("stop-drive 1 7"),
              "OK device 1 vehicle 7 stopped segment 3 position 3500 speed 0\n");
    Wait(1000);
    EXPECT_EQ(plant.Command("vehicle 1 7"),
              "OK device 1 vehicle 7 segment 3 position 3500 speed 0\n");
    // Without a segment the command goes on from 3500. Two seconds at 250 mm/s cover 500 units,
    // one past the end at 3999, which is the beginning of segment 4 at 5000.
    EXPECT_EQ(plant.Command("drive 1 7 250"),
              "OK device 1 vehicle 7 drives at 250 mm/s from segment 3\n");
    Wait(2000);
    EXPECT_EQ(plant.Command("vehicle 1 7"),
              "OK device 1 vehicle 7 segment 4 position 5000 speed 250\n");
    // The first three commands are understood and refused by the device; speed 20001 and vehicle 0
    // already fail when the command is read, hence the other wording.
    const struct {
        const char* command;
        const char* answer;
    } refused[] = {
        {"drive 1 7 500 5", "ERR device 1: no segment 5\n"},
        {"stop-drive 1 8", "ERR device 1: vehicle 8 does not drive\n"},
        {"vehicle 1 8", "ERR device 1: no vehicle 8\n"},
        {"drive 1 7 20001", "ERR cannot read \"drive\"; \"help\" lists the commands\n"},
        {"drive 1 0 100", "ERR cannot read \"drive\"; \"help\" lists the commands\n"},
    };
    for (const auto& r : refused)
        EXPECT_EQ(plant.Command(r.command), r.answer) << r.command;
    // A device without layout blocks has nothing to drive on, even though the command itself is
    // valid.
    plant.Add(2);
    EXPECT_EQ(plant.Command("drive 2 7 500"), "ERR device 2: no segments in the layout blocks\n");
}

}  // namespace
}  // namespace trovana::sim
