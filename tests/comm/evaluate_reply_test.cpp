#include "comm/evaluate_reply.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "model/checksum.h"
#include "test_support.h"

namespace trovana {
namespace {

using Bytes = std::vector<uint8_t>;
using Lines = std::vector<std::string>;

class RecordingUi final : public UiPort {
  public:
    void Post(UiMessage m) override { messages.push_back(std::move(m)); }
    std::vector<UiMessage> messages;
};

class RecordingLog final : public DeviceLogSink {
  public:
    void EvaluateLogRecords(std::span<const uint8_t> r) override {
        // The span only points at bytes owned by the caller, so they are copied to be compared
        // after the call.
        calls.emplace_back(r.begin(), r.end());
    }
    std::vector<Bytes> calls;
};

class RecordingSimulation final : public SimulationSink {
  public:
    void SimulatedVehicleState(std::span<const uint8_t, kVehicleStateBytes> s) override {
        states.emplace_back(s.begin(), s.end());
    }
    std::vector<Bytes> states;
};

// Puts the high byte first, the order in which the replies carry words: 0x0102 becomes 01 02.
Bytes Words(std::initializer_list<uint16_t> words) {
    Bytes b;
    for (uint16_t w : words) {
        b.push_back(static_cast<uint8_t>(w >> 8));
        b.push_back(static_cast<uint8_t>(w));
    }
    return b;
}

Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A checksum block [0, vehicle type, 33 words] with table t's word = base + t.
Bytes CrcBlock(uint16_t base, uint8_t vehicleType = 0) {
    // Gives 2 + 33 * 2 = 68 bytes. Each table has a different word, so a value stored under the
    // wrong table shows up: with base 0x100, table 32 has 0x120.
    Bytes b{0, vehicleType};
    for (unsigned t = 0; t < 33; ++t)
        b = Concat(b, Words({static_cast<uint16_t>(base + t)}));
    return b;
}

class EvaluateReplyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testing::LoadGermanTexts());
        ASSERT_TRUE(doc.CreateAllTables());
        auto m = doc.LockModel();
        m.glob().maxDevice = 5;
        m.glob().maxVehicleType = 3;
        m.glob().layoutBlocks = 4;  // tables 21..24 layout blocks, 25..28 plain
        m.glob().tables[0].byteCount = 188;
        m.glob().tables[5].byteCount = 4;
        m.glob().tables[21].byteCount = 240;
        m.glob().tables[29].byteCount = 4;
    }

    // The reply to a request with code `requestFn` (its data `sent`).
    int Evaluate(uint8_t address, uint8_t fn, const Bytes& data, int requestFn = -1,
                 const Bytes& sent = {}) {
        // A negative requestFn means that the request had the same code as the reply. Another
        // value makes a reply that does not belong to the last request.
        EXPECT_TRUE(
            BuildRequest(t, address, static_cast<uint8_t>(requestFn < 0 ? fn : requestFn), sent));
        // An extended reply repeats the sub-command and parameter of its request, and the state
        // holds what is expected. Here the expectation is taken from the reply, so the two agree.
        // A test that wants a mismatch passes `sent` and sets the state itself.
        if (requestFn < 0 && fn == kFnExtended && sent.empty() && data.size() >= 2) {
            state.subCommand = data[0];
            state.subParameter = data[1];
        }
        t.replyAddress = address;
        t.replyFunction = fn;
        // The length covers the data alone, without address and code, and has to fit one byte.
        t.replyLength = static_cast<uint8_t>(data.size());
        std::copy(data.begin(), data.end(), t.reply.begin());
        return EvaluateReply(context, t);
    }

    // The model for one statement; the evaluation takes the lock itself.
    ModelAccess Model() { return doc.LockModel(); }
    void SetMode(unsigned tab, unsigned dev, unsigned f, uint8_t mode) {
        {
            auto locked = Model();
            locked.Table(tab, dev, f)->mode = mode;
        }
    }
    // Copies as they stand now.
    CTabPrj TableNow(unsigned tab, unsigned dev, unsigned f = 0) {
        auto locked = Model();
        return *locked.Table(tab, dev, f);
    }
    CVokPrj VokNow(unsigned device) {
        auto locked = Model();
        return *locked.Vok(device);
    }
    Lines TakeLines() {
        Lines l = console.Texts();
        console.Clear();
        return l;
    }

    CTrovana3Doc doc;
    SharedState shared;
    CommState state;
    CollectingConsole console;
    RecordingUi ui;
    RecordingLog log;
    RecordingSimulation simulation;
    ReplyContext context{doc, shared, state, &console, &ui, &log, &simulation};
    CTelegram t;
};

TEST_F(EvaluateReplyTest, AddressesAbove75AreDroppedAndPresenceOnlyCounts) {
    // Starts at 1, away from the 5 that a valid reply restores, so that an unwanted refresh would
    // be noticed. 76 is the first address past the highest device.
    state.connectionCounter = 1;
    EXPECT_EQ(Evaluate(76, kFnPresence, {}), 0);
    EXPECT_EQ(Evaluate(76, kFnReadCrcList, CrcBlock(0x100)), 0);
    EXPECT_EQ(Evaluate(200, 0x42, {}), 0);
    EXPECT_EQ(state.connectionCounter, 1);
    // A presence reply is accepted, as the 1 shows, yet the counter stays where it was.
    EXPECT_EQ(Evaluate(3, kFnPresence, {}), 1);
    EXPECT_EQ(state.connectionCounter, 1);
    EXPECT_TRUE(TakeLines().empty());
    // Anything else from a known address restores the counter, even when it is ignored.
    EXPECT_EQ(Evaluate(3, 0x42, {1, 2}), 0);
    EXPECT_EQ(state.connectionCounter, 5);
    EXPECT_EQ(TakeLines(), Lines{"Receive and ignore: Fkt: 0x42 Len: 2"});
}

TEST_F(EvaluateReplyTest, ChecksumBlock) {
    PollRecord& poll = state.poll[2];
    poll.vehicleTypeListFlags = 0xF0000000;  // tables 29..32 current
    // Ten words only: nothing is taken, the block is not marked received.
    EXPECT_EQ(Evaluate(2, kFnReadCrcList, Concat({0, 3}, Bytes(20, 0x11))), 1);
    EXPECT_EQ(poll.blockReceived, 0);
    EXPECT_EQ(poll.deviceVehicleType, 0);
    EXPECT_EQ(VokNow(2).deviceCrc[0], 0);

    // Table 30's word equals the PC's combined checksum: only the other lists become stale.
    {
        auto locked = Model();
        locked.crcStore().Set(2, 30, 0x100 + 30);
    }
    EXPECT_EQ(Evaluate(2, kFnReadCrcList, CrcBlock(0x100, 3)), 1);
    EXPECT_EQ(poll.blockReceived, 1);
    EXPECT_EQ(poll.listNumber, 0);
    EXPECT_EQ(poll.deviceVehicleType, 3);
    const CVokPrj vok = VokNow(2);
    EXPECT_EQ(vok.deviceCrc[0], 0x100);
    EXPECT_EQ(vok.deviceCrc[32], 0x100 + 32);
    EXPECT_FALSE(poll.VehicleTypeListCurrent(29));
    EXPECT_TRUE(poll.VehicleTypeListCurrent(30));
    EXPECT_FALSE(poll.VehicleTypeListCurrent(31));

    // The same block again changes no list flag.
    poll.vehicleTypeListFlags = 0xF0000000;
    poll.blockReceived = 0;
    EXPECT_EQ(Evaluate(2, kFnReadCrcList, CrcBlock(0x100, 3)), 1);
    EXPECT_EQ(poll.blockReceived, 1);
    EXPECT_EQ(poll.vehicleTypeListFlags, 0xF0000000);
    EXPECT_TRUE(TakeLines().empty());
}

TEST_F(EvaluateReplyTest, VehicleTypeChecksumLists) {
    struct Case {
        size_t dataBytes;
        uint8_t count;
        size_t stored;
    };
    // 110 bytes are 55 words: the count is kept as 55, but only the 51 places for types 0 to 50
    // are filled. The order of the cases matters, since the device's list is not reset between
    // them: with 10 words, places 10 to 50 must go back to 0xFFFF, and with none all of them.
    for (const Case c : {Case{110, 55, 51}, Case{20, 10, 10}, Case{0, 0, 0}}) {
        SCOPED_TRACE(c.dataBytes);
        Bytes words;
        for (size_t i = 0; i < c.dataBytes / 2; ++i)
            words = Concat(words, Words({static_cast<uint16_t>(0x2000 + i)}));
        // A fresh record, so that the list flag set by the case before cannot satisfy the check.
        state.poll[4] = PollRecord{};
        EXPECT_EQ(Evaluate(4, kFnReadCrcList, Concat({29, 1}, words)), 1);
        const CVokPrj vok = VokNow(4);
        EXPECT_TRUE(state.poll[4].VehicleTypeListCurrent(29));
        EXPECT_EQ(state.poll[4].listNumber, 29);
        EXPECT_EQ(vok.vehicleTypeListLengths[0], c.count);
        for (size_t f = 0; f < 51; ++f) {
            EXPECT_EQ(vok.vehicleTypeCrc[0][f], f < c.stored ? 0x2000 + f : 0xFFFF) << f;
        }
    }
}

// A table the device reports differing where it agreed before is said once on the console, in
// the report's words; a table not used, or one that differed already, says nothing.
TEST_F(EvaluateReplyTest, ATableThatNowDiffersIsSaidOnce) {
    state.poll[2].vehicleTypeListFlags = 0xF0000000;
    for (unsigned t : {5u, 22u})
        SetMode(t, 2, 0, kModeUsed | kModeAutosync);
    SetMode(29, 2, 1, kModeUsed | kModeAutosync);
    {
        auto m = Model();
        for (unsigned t : {5u, 22u})
            m.Table(t, 2, 0)->pcCrc = static_cast<uint16_t>(0x100 + t);
        m.Table(29, 2, 1)->pcCrc = 0x2001;
        m.Table(6, 2, 0)->pcCrc = 0x106;  // not used
    }
    const auto block = [](std::initializer_list<std::pair<unsigned, uint16_t>> words) {
        Bytes b = CrcBlock(0x100);
        for (const auto& [t, w] : words) {
            b[2 + 2 * t] = static_cast<uint8_t>(w >> 8);
            b[3 + 2 * t] = static_cast<uint8_t>(w);
        }
        return b;
    };
    // The first report: agreeing tables, one differing from the start.
    Evaluate(2, kFnReadCrcList, block({{22, 0x1234}}));
    EXPECT_TRUE(TakeLines().empty());
    // Table 5 changed in the device, table 6 (not used) differs: one line, and only once.
    Evaluate(2, kFnReadCrcList, block({{5, 0xAAAA}, {6, 0xAAAA}, {22, 0x1234}}));
    EXPECT_EQ(TakeLines(), Lines{"Vok 2: Index 5: Tabelle im Vok neu"});
    Evaluate(2, kFnReadCrcList, block({{5, 0xAAAA}, {6, 0xAAAA}, {22, 0x4321}, {29, 0x1}}));
    EXPECT_TRUE(TakeLines().empty());
    // A vehicle type's table: by the list of the vehicle types.
    Evaluate(2, kFnReadCrcList, Concat({29, 0}, Words({0x2000, 0x2001})));
    EXPECT_TRUE(TakeLines().empty());
    Evaluate(2, kFnReadCrcList, Concat({29, 0}, Words({0x2000, 0xAAAA})));
    EXPECT_EQ(TakeLines(), Lines{"Vok 2: Index 29: Tabellen im Vok neu"});
    // Back in step and apart again: said again; a different checksum is the PC's news.
    Evaluate(2, kFnReadCrcList, block({{22, 0x4321}}));
    Evaluate(2, kFnReadCrcList, block({{5, 0x0777}}));
    EXPECT_EQ(TakeLines(), Lines{"Vok 2: Index 5: Tabelle im Pc neu"});
}

TEST_F(EvaluateReplyTest, ParameterTableRead) {
    SetMode(0, 2, 0, kModeUsed);
    const Bytes block(188, 0x42);
    // Not marked Upload: ignored without a message.
    Evaluate(2, kFnReadParam, block);
    EXPECT_TRUE(TakeLines().empty());
    EXPECT_FALSE(TableNow(0, 2).HasData());

    SetMode(0, 2, 0, kModeUsed | kModeUpload);
    Evaluate(2, kFnReadParam, Bytes(100, 1));
    EXPECT_EQ(TakeLines(), (Lines{"Receive Table: Slave:2 Parameter Len: 100", "Data ignored"}));
    EXPECT_EQ(TableNow(0, 2).mode, kModeUsed);
    EXPECT_FALSE(state.paramTableReceived);

    SetMode(0, 2, 0, kModeUsed | kModeUpload);
    {
        auto locked = Model();
        locked.glob().tables[0].byteCount = 180;
    }
    Evaluate(2, kFnReadParam, block);
    EXPECT_EQ(TakeLines(), (Lines{"Receive Table: Slave:2 Parameter Len: 188",
                                  "Warning: Len Cfg not correct ? Cfg:180 Received: 188"}));
    const CTabPrj param = TableNow(0, 2);
    EXPECT_TRUE(std::equal(block.begin(), block.end(), param.Data().begin(), param.Data().end()));
    EXPECT_EQ(param.pcCrc, TableChecksum(block));
    {
        auto locked = Model();
        EXPECT_EQ(locked.crcStore().Get(2, 0), param.pcCrc);
    }
    // Written back by the next job pass, as every table read.
    EXPECT_EQ(param.mode, kModeUsed | kModeDownload);
    EXPECT_EQ(param.retryCounter, 3);
    EXPECT_TRUE(state.paramTableReceived);
    EXPECT_TRUE(doc.IsModified());

    // Device 0 has no parameter table.
    Evaluate(0, kFnReadParam, block);
    EXPECT_EQ(TakeLines(), Lines{"TableError: Receive from Slave:0 Parameter (Restart Program)"});
}

TEST_F(EvaluateReplyTest, TableReads) {
    struct Case {
        const char* what;
        uint8_t address;
        unsigned table;
        unsigned vehicleType;
        Bytes data;
        Lines lines;
        bool taken;
    };
    const Case cases[] = {
        {"plain table takes the new length",
         3,
         5,
         0,
         {1, 2, 3, 4},
         {"Receive Table: Slave:3 Index: 0x14 Len: 4"},
         true},
        {"configured length differs",
         3,
         5,
         0,
         {1, 2, 3, 4, 5, 6},
         {"Receive Table: Slave:3 Index: 0x14 Len: 6",
          "Warning: Len Cfg not correct ? Cfg:4 Received: 6"},
         true},
        {"vehicle-type table",
         3,
         29,
         2,
         {0, 2, 9, 8, 7, 6},
         {"Receive Table: Slave:3 Index: 0x2C (Typ:2) Len: 2+4"},
         true},
        {"vehicle-type table with one byte", 3, 29, 0, {0}, {}, false},
        {"layout block of the wrong length",
         3,
         21,
         0,
         Bytes(16, 1),
         {"Receive Table: Slave:3 Index: 0x24 Len: 16", "Data ignored"},
         false},
        {"layout block",
         3,
         21,
         0,
         Bytes(240, 7),
         {"Receive Table: Slave:3 Index: 0x24 Len: 240"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // Every case needs a new Upload mark, because a table that was taken has it replaced
            // by Download. The block ends the lock before Evaluate takes it.
            auto m = doc.LockModel();
            CTabPrj& tab = *m.Table(c.table, c.address, c.vehicleType);
            tab.mode = kModeUsed | kModeUpload;
            tab.retryCounter = 0;
        }
        state.plainTableReceived = false;
        // In the expected lines the index is the table number plus 0x0F: 5 gives 0x14, 21 gives
        // 0x24 and 29 gives 0x2C.
        Evaluate(c.address, static_cast<uint8_t>(kFnReadTableBase + c.table), c.data);
        EXPECT_EQ(TakeLines(), c.lines);
        const CTabPrj tab = TableNow(c.table, c.address, c.vehicleType);
        if (!c.taken) {
            // Nothing was taken, so nothing may be sent back to the device. A vehicle-type reply
            // of one byte is too short to name its type and is dropped without a line.
            EXPECT_EQ(tab.mode & kModeDownload, 0);
            continue;
        }
        // Replies for vehicle-type tables begin with two bytes, the second being the type. From 0,
        // 2, 9, 8, 7, 6 the table of type 2 gets 9, 8, 7, 6, which the console shows as "2+4".
        const size_t skip = c.table >= 29 ? 2 : 0;
        const Bytes expected(c.data.begin() + static_cast<long>(skip), c.data.end());
        EXPECT_EQ(Bytes(tab.Data().begin(), tab.Data().end()), expected);
        EXPECT_EQ(tab.mode, kModeUsed | kModeDownload);
        EXPECT_EQ(tab.retryCounter, 3);
        EXPECT_EQ(tab.pcCrc, TableChecksum(expected));
        // Only the plain tables other than the vehicle-type tables count as plain receipts.
        EXPECT_EQ(state.plainTableReceived, c.table != 21 && c.table < 29);
    }
    // Not marked Upload: ignored silently.
    SetMode(6, 0, 0, kModeUsed);
    Evaluate(3, kFnReadTableBase + 6, {1});
    EXPECT_TRUE(TakeLines().empty());
    EXPECT_FALSE(TableNow(6, 0).HasData());
    // No catalogue entry: per-device table from address 0, vehicle type above 50.
    Evaluate(0, kFnReadTableBase + 22, {1});
    Evaluate(3, kFnReadTableBase + 30, {0, 51, 1});
    EXPECT_EQ(TakeLines(), (Lines{"TableError: Receive from Slave:0 Index:22 (Restart Program)",
                                  "TableError: Receive from Slave:3 Index:30 (Restart Program)"}));
}

TEST_F(EvaluateReplyTest, WriteAndCommandAcknowledgements) {
    struct Case {
        const char* what;
        uint8_t fn;
        int requestFn;
        // The data of the request. An acknowledgement has no room for the vehicle type, so for
        // table 29 it is taken from the second byte sent, here 2.
        Bytes sent;
        // Two bytes, high byte first, with zero for success: 1, 2 is reported as 0x0102. A single
        // byte is taken as the high one, so 0x12 becomes 0x1200, and an empty status counts as an
        // ACK.
        Bytes status;
        unsigned table;  // 99: none
        unsigned vehicleType;
        Lines lines;
        // True only for an ACK of a table other than the parameter table; the ACK of table 0
        // leaves the flag unset.
        bool written;
    };
    const Case cases[] = {
        {"table ACK",
         0x14,
         -1,
         {},
         {0, 0},
         5,
         0,
         {"Receive ACK: Slave:3 Index:0x14 SndLen: 2"},
         true},
        {"table NAK still clears Download",
         0x14,
         -1,
         {},
         {1, 2},
         5,
         0,
         {"Receive NAK:(0x0102) Slave:3 Index:0x14 SndLen: 2"},
         false},
        {"vehicle type from the request",
         0x2C,
         -1,
         {0, 2, 5, 5},
         {0, 0},
         29,
         2,
         {"Receive ACK: Slave:3 Index:0x2C SndLen: 2"},
         true},
        {"parameter table NAK",
         0x00,
         -1,
         {},
         {0, 7},
         0,
         0,
         {"Receive NAK:(0x0007) Slave:3 Index:0x00 RecLen: 2"},
         false},
        {"parameter table ACK",
         0x00,
         -1,
         {},
         {},
         0,
         0,
         {"Receive ACK: Slave:3 Index:0x00 SndLen: 0"},
         false},
        {"reply to another request", 0x14, 0x15, {}, {0, 0}, 5, 0, {}, false},
        {"select list ACK", 0x0E, -1, {0, 0}, {0, 0}, 99, 0, {}, false},
        {"select list NAK",
         0x0E,
         -1,
         {0, 0},
         {0x12},
         99,
         0,
         {"Receive NAK:(0x1200) Slave:3 Index:0x0E RecLen: 1"},
         false},
        {"log-in ACK",
         0x4C,
         -1,
         {1, 2},
         {0, 0},
         99,
         0,
         {"Receive ACK: Slave:3 Index:0x4C SndLen: 2"},
         false},
        {"log-out NAK",
         0x4E,
         -1,
         {1, 2},
         {0, 1},
         99,
         0,
         {"Receive NAK:(0x0001) Slave:3 Index:0x4E SndLen: 2"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool table = c.table != 99;
        if (table) SetMode(c.table, 3, c.vehicleType, kModeUsed | kModeDownload);
        state.tableWritten = false;
        Evaluate(3, c.fn, c.status, c.requestFn, c.sent);
        EXPECT_EQ(TakeLines(), c.lines);
        EXPECT_EQ(state.tableWritten, c.written);
        if (table) {
            // A reply to the table's own request clears Download, be it ACK or NAK, so a refused
            // table is not left marked. The case with another request code must leave the mark in
            // place.
            EXPECT_EQ(TableNow(c.table, 3, c.vehicleType).mode,
                      c.requestFn < 0 ? kModeUsed : kModeUsed | kModeDownload);
        }
    }
}

TEST_F(EvaluateReplyTest, OnlineStatesTravelAsCopiesToRegisteredViews) {
    Bytes vehicle(90);
    // The values 1 to 90 all differ, so a record copied from the wrong offset would not compare
    // equal.
    std::iota(vehicle.begin(), vehicle.end(), 1);
    state.views.Switch(ViewKind::VehicleByIndex, true, 7, 0x1234);
    // Echo mismatch and wrong lengths: dropped.
    state.subCommand = kSubVehicleState;
    // The reply says parameter 1 while 0 is expected. Passing `sent` keeps Evaluate from adjusting
    // the state to the reply. The next call has the right echo but 89 bytes in place of 90.
    state.subParameter = 0;
    Evaluate(3, kFnExtended, Concat({kSubVehicleState, 1}, vehicle), kFnExtended, {0x83, 0});
    state.subParameter = 0;
    Evaluate(3, kFnExtended, Concat({kSubVehicleState, 0}, Bytes(89)), kFnExtended, {0x83, 0});
    EXPECT_TRUE(ui.messages.empty());

    Evaluate(3, kFnExtended, Concat({kSubVehicleState, 7}, vehicle));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].id, Msg::VehicleState);
    // The value registered with the view comes back in the message.
    EXPECT_EQ(ui.messages[0].second, 0x1234);
    EXPECT_EQ(ui.messages[0].record, vehicle);
    // The next reply overwrites the thread's buffer, not the posted copy.
    Evaluate(3, kFnExtended, Concat({kSubVehicleState, 7}, Bytes(90, 0xEE)));
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].record, vehicle);
    // Either vehicle view goes off with the window; its records are then kept, not posted.
    state.views.Switch(ViewKind::VehicleByNumber, false);
    Evaluate(3, kFnExtended, Concat({kSubVehicleState, 7}, vehicle));
    EXPECT_EQ(ui.messages.size(), 2u);
    // The record with 0xEE has been overwritten by the one just received, whose first byte is 1.
    EXPECT_EQ(state.vehicleState[0], 1);

    state.views.Switch(ViewKind::Module, true, 2, 5);
    state.views.Switch(ViewKind::Ikb, false);
    Evaluate(3, kFnExtended, Concat({kSubModuleState, 2}, Bytes(28, 0x28)));
    Evaluate(3, kFnExtended, Concat({kSubIkbState, 2}, Bytes(14, 0x14)));
    // Two replies came in but only one message was added, for the module view, which is switched
    // on.
    ASSERT_EQ(ui.messages.size(), 3u);
    EXPECT_EQ(ui.messages[2].id, Msg::ModuleState);
    EXPECT_EQ(ui.messages[2].record, Bytes(28, 0x28));
    EXPECT_EQ(state.ikbState[0], 0x14);  // kept, but no view is registered to receive it

    // No view is registered for this kind; the record goes to the simulation sink, without its two
    // echo bytes.
    Evaluate(3, kFnExtended, Concat({kSubSimulatedVehicle, 0}, vehicle));
    ASSERT_EQ(simulation.states.size(), 1u);
    EXPECT_EQ(simulation.states[0], vehicle);

    Evaluate(3, kFnExtended, Concat({kSubLogRecords, 0}, Bytes(25, 1)));
    ASSERT_EQ(log.calls.size(), 1u);
    EXPECT_EQ(log.calls[0].size(), 25u);

    // An unknown sub-command reports the bytes after its two echo bytes.
    Evaluate(3, kFnExtended, {0x86, 0, 1});
    EXPECT_EQ(TakeLines(), Lines{"Receive and ignore: Fkt: 0xFF Len: 1"});
}

TEST_F(EvaluateReplyTest, LogParameterExchange) {
    Bytes project(64);
    std::iota(project.begin(), project.end(), 0);
    {
        auto locked = Model();
        std::copy(project.begin(), project.end(), locked.glob().logParameters.begin());
    }
    Bytes other = project;
    other[10] = 0x80;
    struct Case {
        int write, read;
        Bytes bytes;
        int writeAfter, readAfter;
        Lines lines;
    };
    const Case cases[] = {
        {3, 0, Bytes(63), 2, 0, {"Slave:3 akzeptiert die Log-Parameter nicht. RecLen: 63"}},
        {2, 0, other, 1, 0, {"Slave:3 übernimmt die Log-Parameter nicht. RecLen: 64"}},
        {2, 0, project, 0, 0, {"Slave:3 hat die Log-Parameter übernommen"}},
        {0, 3, Bytes(2), 0, 2, {"Slave:3 sendet keine Log-Parameter. RecLen: 2"}},
        {0, 3, other, 0, 0, {"Slave:3 hat die Log-Parameter gesendet"}},
        {0, 0, other, 0, 0, {}},
    };
    for (const Case& c : cases) {
        shared.logParamWriteCountdown = c.write;
        shared.logParamReadCountdown = c.read;
        Evaluate(3, kFnExtended, Concat({kSubLogParameters, 0}, c.bytes));
        EXPECT_EQ(shared.logParamWriteCountdown, c.writeAfter);
        EXPECT_EQ(shared.logParamReadCountdown, c.readAfter);
        EXPECT_EQ(TakeLines(), c.lines);
    }
    {
        auto locked = Model();
        EXPECT_EQ(locked.glob().logParameters[10], 0x80);
    }
}

}  // namespace
}  // namespace trovana
