// The transport, the frames and the reply evaluation against trovana-sim over loopback UDP:
// every function code, the control interface and the faults it injects.
#include <gtest/gtest.h>

#include <numeric>
#include <thread>

#include "comm/evaluate_reply.h"
#include "comm/udp_socket.h"
#include "model/checksum.h"
#include "process.h"
#include "test_support.h"

namespace trovana {
namespace {

using Bytes = std::vector<uint8_t>;
using Lines = std::vector<std::string>;

// Keeps the posted messages in order, so a test can check their number as well as their content.
class Posts final : public UiPort {
  public:
    void Post(UiMessage m) override { messages.push_back(std::move(m)); }
    std::vector<UiMessage> messages;
};
// Appends the records of each call, so the bytes of several replies would stand one after another.
class LogRecords final : public DeviceLogSink {
  public:
    void EvaluateLogRecords(std::span<const uint8_t> r) override {
        bytes.insert(bytes.end(), r.begin(), r.end());
    }
    Bytes bytes;
};
// Holds the latest state only; each call replaces the one before.
class Simulated final : public SimulationSink {
  public:
    void SimulatedVehicleState(std::span<const uint8_t, kVehicleStateBytes> s) override {
        last.assign(s.begin(), s.end());
    }
    Bytes last;
};

const uint32_t kPc = IpFromOctets(127, 0, 0, 110);
const uint32_t kDevice1 = IpFromOctets(127, 0, 0, 111);

class SimUdpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testing::LoadGermanTexts());
        port = testing::FreeUdpPort();
        ASSERT_TRUE(sim.Start({"--devices", "1-2", "--udp", "--address-base", "127.0.0.110",
                               "--port", std::to_string(port), "--seconds", "60"}));
        ASSERT_EQ(udp.Open(port, "127.0.0.110", 0), 1) << udp.OpenError();
        ASSERT_TRUE(doc.CreateAllTables());
        auto m = doc.LockModel();
        m.glob().maxDevice = 2;
        m.glob().maxVehicleType = 1;
        m.glob().layoutBlocks = 4;
        m.glob().tables[0].byteCount = 188;
        m.glob().tables[5].byteCount = 6;
        m.glob().tables[29].byteCount = 4;
    }
    void TearDown() override { EXPECT_EQ(sim.Stop(), 0); }

    // One request to device 1; true when a reply came. The reply is then evaluated.
    bool Ask(uint8_t fn, const Bytes& data, int* result = nullptr) {
        if (fn == kFnExtended) {
            EXPECT_TRUE(BuildExtendedRequest(t, state, 1, data));
        } else {
            EXPECT_TRUE(BuildRequest(t, 1, fn, data));
        }
        if (!udp.SendDatagram(kDevice1, port, t) || !udp.ReceiveReply(t, 250)) return false;
        const int r = EvaluateReply(context, t);
        if (result) *result = r;
        return true;
    }
    Lines TakeLines() {
        Lines l = console.Texts();
        console.Clear();
        return l;
    }
    // The model for one statement; the evaluation takes the lock itself.
    ModelAccess Model() { return doc.LockModel(); }
    CVokPrj VokNow(unsigned device) {
        auto locked = Model();
        return *locked.Vok(device);
    }
    std::string Control(const std::string& command) {
        const auto answer = sim.Command(command);
        return answer.value_or("no answer");
    }

    testing::SimProcess sim;
    uint16_t port = 0;
    CUDPSocket udp;
    CTrovana3Doc doc;
    SharedState shared;
    CommState state;
    CollectingConsole console;
    Posts posts;
    LogRecords log;
    Simulated simulation;
    // Declared after the objects it is built from, since members are initialised in the order of
    // their declaration.
    ReplyContext context{doc, shared, state, &console, &posts, &log, &simulation};
    CTelegram t;
};

TEST_F(SimUdpTest, EveryFunctionCode) {
    Bytes param(188);
    std::iota(param.begin(), param.end(), 0);
    param[39] = 1;  // the device knows vehicle types 0 and 1
    const Bytes table5{5, 4, 3, 2, 1, 0};
    const Bytes type1{9, 9, 8, 8};
    {
        auto locked = Model();
        locked.Table(0, 1, 0)->mode = kModeUsed | kModeDownload;
    }
    {
        auto locked = Model();
        locked.Table(5, 0, 0)->mode = kModeUsed | kModeDownload;
    }

    // Writes.
    ASSERT_TRUE(Ask(kFnWriteParam, param));
    ASSERT_TRUE(Ask(kFnWriteTableBase + 5, table5));
    ASSERT_TRUE(Ask(kFnWriteTableBase + 29, {0, 1, 9, 9, 8, 8}));
    EXPECT_EQ(TakeLines(), (Lines{"Receive ACK: Slave:1 Index:0x00 SndLen: 2",
                                  "Receive ACK: Slave:1 Index:0x14 SndLen: 2",
                                  "Receive ACK: Slave:1 Index:0x2C SndLen: 2"}));
    {
        auto locked = Model();
        EXPECT_EQ(locked.Table(0, 1, 0)->mode, kModeUsed);
    }
    EXPECT_TRUE(state.tableWritten);

    // Checksum lists: the block, then the list of table 29 for vehicle type 1.
    int result = 0;
    ASSERT_TRUE(Ask(kFnSelectCrcList, {0, 0}));
    ASSERT_TRUE(Ask(kFnReadCrcList, {}, &result));
    EXPECT_EQ(result, 1);
    CVokPrj vok = VokNow(1);
    EXPECT_EQ(state.poll[1].blockReceived, 1);
    EXPECT_EQ(vok.deviceCrc[0], TableChecksum(param));
    EXPECT_EQ(vok.deviceCrc[5], TableChecksum(table5));
    EXPECT_EQ(vok.deviceCrc[6], kNoChecksum);
    EXPECT_EQ(vok.deviceCrc[29], kNoChecksum);  // vehicle type 0 has no table 29
    ASSERT_TRUE(Ask(kFnSelectCrcList, {29, 1}));
    ASSERT_TRUE(Ask(kFnReadCrcList, {}));
    vok = VokNow(1);
    EXPECT_TRUE(state.poll[1].VehicleTypeListCurrent(29));
    EXPECT_EQ(state.poll[1].deviceVehicleType, 1);
    EXPECT_EQ(vok.vehicleTypeListLengths[0], 2);
    EXPECT_EQ(vok.vehicleTypeCrc[0][0], kNoChecksum);
    EXPECT_EQ(vok.vehicleTypeCrc[0][1], TableChecksum(type1));
    // The PC's own tables 0 and 5 hold other data than was written here: the device's
    // checksums now differ where they agreed, which the console says once.
    EXPECT_EQ(TakeLines(),
              (Lines{"Vok 1: Index 0: Tabelle im Pc neu", "Vok 1: Index 5: Tabelle im Pc neu"}));
    // Each list that brought new checksums tells the views which device they belong to.
    ASSERT_EQ(posts.messages.size(), 2u);
    for (const UiMessage& m : posts.messages) {
        EXPECT_EQ(m.id, Msg::Refresh);
        EXPECT_EQ(m.first, kRefreshDeviceChecksums);
        EXPECT_EQ(m.second, 1);
    }
    posts.messages.clear();

    // Reads back into the project.
    {
        auto m = doc.LockModel();
        m.Table(0, 1, 0)->mode = kModeUsed | kModeUpload;
        m.Table(5, 0, 0)->mode = kModeUsed | kModeUpload;
        m.Table(29, 0, 1)->mode = kModeUsed | kModeUpload;
    }
    ASSERT_TRUE(Ask(kFnReadParam, {}));
    ASSERT_TRUE(Ask(kFnReadTableBase + 5, {}));
    ASSERT_TRUE(Ask(kFnReadTableBase + 29, {}));
    EXPECT_EQ(TakeLines(), (Lines{"Receive Table: Slave:1 Parameter Len: 188",
                                  "Receive Table: Slave:1 Index: 0x14 Len: 6",
                                  "Receive Table: Slave:1 Index: 0x2C (Typ:1) Len: 2+4"}));
    auto bytes = [&](unsigned tab, unsigned dev, unsigned f) {
        auto m = doc.LockModel();
        const auto d = m.Table(tab, dev, f)->Data();
        return Bytes(d.begin(), d.end());
    };
    EXPECT_EQ(bytes(0, 1, 0), param);
    EXPECT_EQ(bytes(5, 0, 0), table5);
    EXPECT_EQ(bytes(29, 0, 1), type1);

    // Vehicle commands.
    for (uint8_t fn :
         {kFnLoginSoft, kFnLoginHard, kFnLogoutSoft, kFnLoginSoft, kFnLogoutHard, kFnLoginSoft}) {
        ASSERT_TRUE(Ask(fn, {0x01, 0x02}));
    }
    EXPECT_EQ(TakeLines().size(), 6u);

    // Extended requests.
    state.views.Switch(ViewKind::VehicleByIndex, true, 0, 11);
    state.views.Switch(ViewKind::Module, true, 3, 12);
    state.views.Switch(ViewKind::Ikb, true, 1, 13);
    ASSERT_TRUE(Ask(kFnExtended, {kSubVehicleState, 0}));                 // poll-list index 0
    ASSERT_TRUE(Ask(kFnExtended, {kSubVehicleState, 0x00, 0x02, 0x01}));  // by number 258
    ASSERT_TRUE(Ask(kFnExtended, {kSubModuleState, 3}));
    ASSERT_TRUE(Ask(kFnExtended, {kSubIkbState, 1}));
    ASSERT_EQ(posts.messages.size(), 4u);
    EXPECT_EQ(posts.messages[0].id, Msg::VehicleState);
    EXPECT_EQ(posts.messages[0].record[2], 0x02);  // vehicle 258, little-endian
    EXPECT_EQ(posts.messages[0].record[3], 0x01);
    EXPECT_EQ(posts.messages[1].record[2], 0x02);
    EXPECT_EQ(posts.messages[2].id, Msg::ModuleState);
    EXPECT_EQ(posts.messages[3].id, Msg::IkbState);
    EXPECT_EQ(posts.messages[3].record[0], 1);

    ASSERT_TRUE(Ask(kFnExtended, {kSubLogRecords, 0}));
    ASSERT_FALSE(log.bytes.empty());
    EXPECT_EQ(log.bytes.size() % 10, 0u);
    EXPECT_EQ(log.bytes[0], 250);  // the device booted

    shared.logParamWriteCountdown = 2;
    Bytes withParams{kSubLogParameters, 0};
    {
        auto m = doc.LockModel();
        withParams.insert(withParams.end(), m.glob().logParameters.begin(),
                          m.glob().logParameters.end());
    }
    ASSERT_TRUE(Ask(kFnExtended, withParams));
    shared.logParamReadCountdown = 2;
    ASSERT_TRUE(Ask(kFnExtended, {kSubLogParameters, 0}));
    EXPECT_EQ(TakeLines(), (Lines{"Slave:1 hat die Log-Parameter übernommen",
                                  "Slave:1 hat die Log-Parameter gesendet"}));
    EXPECT_EQ(shared.logParamWriteCountdown, 0);
    EXPECT_EQ(shared.logParamReadCountdown, 0);

    ASSERT_TRUE(Ask(kFnExtended, {kSubSimulatedVehicle, 0, 0x2C, 0x01, 0x5A, 0x0E, 0xAB, 0xCD, 0x03,
                                  0xE8, 0, 0}));
    ASSERT_EQ(simulation.last.size(), 90u);
    EXPECT_EQ(simulation.last[2], 0x2C);
    EXPECT_EQ(simulation.last[4], 0x5A);

    // Codes the device does not know: the presence reply.
    ASSERT_TRUE(Ask(0x42, {}, &result));
    EXPECT_EQ(result, 1);
    ASSERT_TRUE(Ask(kFnExtended, {0x99, 0}, &result));
    EXPECT_EQ(result, 1);
}

TEST_F(SimUdpTest, ControlChangesTablesAndInjectsFaults) {
    // Gives table 5 content first, so that the change has a written table to act on.
    ASSERT_TRUE(Ask(kFnWriteTableBase + 5, {1, 2, 3}));
    EXPECT_EQ(Control("change 1 5"), "OK device 1 table 5 changed in the device");
    ASSERT_TRUE(Ask(kFnSelectCrcList, {0, 0}));
    ASSERT_TRUE(Ask(kFnReadCrcList, {}));
    EXPECT_EQ(VokNow(1).deviceCrc[5], 0xAAAA);

    EXPECT_EQ(Control("silent 1 on"), "OK device 1 silent on");
    // Silence lasts until it is switched off, unlike the bad replies further down, which spoil one
    // answer each.
    EXPECT_FALSE(Ask(kFnReadCrcList, {}));
    EXPECT_EQ(Control("silent 1 off"), "OK device 1 silent off");
    // A delay of 100 ms is still within the 250 ms that Ask waits. It is set back to 0 afterwards
    // so that it does not add to the cases that follow.
    EXPECT_EQ(Control("slow 1 100"), "OK device 1 answers after 100 ms");
    EXPECT_TRUE(Ask(kFnReadCrcList, {}));
    EXPECT_EQ(Control("slow 1 0"), "OK device 1 answers after 0 ms");

    // A datagram whose length byte announces more than it carries, or that comes from another
    // address, is dropped by the transport.
    for (const char* kind : {"length", "foreign", "short"}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(Control(std::string("bad 1 ") + kind), std::string("OK device 1 bad ") + kind);
        EXPECT_FALSE(Ask(kFnReadCrcList, {}));
        EXPECT_TRUE(Ask(kFnReadCrcList, {}));  // one reply only
    }
    // A reply from address 76 arrives but changes nothing.
    EXPECT_EQ(Control("bad 1 address"), "OK device 1 bad address");
    // Both start values make the outcome visible: -1 can only become 0 if the reply was evaluated,
    // and a counter at 0 would show any count.
    state.connectionCounter = 0;
    int result = -1;
    ASSERT_TRUE(Ask(kFnReadCrcList, {}, &result));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(state.connectionCounter, 0);
    // A command that cannot be carried out is still answered with one line, beginning with ERR, so
    // Control does not run into its time-out.
    EXPECT_EQ(Control("nonsense"), "ERR nonsense: which device?");
}

}  // namespace
}  // namespace trovana
