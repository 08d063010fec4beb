// The bytes of a simulated vehicle, what the simulation window shows of them, the hexadecimal
// status reading and the rows of the log parameter dialog.
#include "comm/sim_record_codec.h"

#include <gtest/gtest.h>

#include "comm/log_param_rows.h"
#include "comm/sim_list.h"
#include "text/hex_status.h"

namespace trovana {
namespace {

TEST(HexStatus, ReadsDigitsFromTheRight) {
    struct Case {
        const char* text;
        uint32_t value;
    };
    const Case cases[] = {
        {"", 0},
        {"5A", 0x5A},
        {"0C", 0x0C},
        {"ff", 0xFF},
        {"0Ch", 0x0C},
        {"h", 0},
        {"Ah", 0x0A},
        {"hh", 0},
        {"1F2", 0x1F2},
        {"0", 0},
        {"G5", 0x05},
        {"5 A", 0x5A},
        {"0CH", 0x0C},
        {"FFFFFFFF", 0xFFFFFFFF},
        // More digits than 32 bits hold wrap instead of overflowing.
        {"123456789", 0x23456789},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadHexStatus(c.text), c.value) << '"' << c.text << '"';
}

TEST(SimRecord, EncodesAndShowsTheFields) {
    struct Case {
        SimVehicleValues values;
        SimRecord bytes;
        SimRecordTexts shown;
    };
    const Case cases[] = {
        {{300, 0x2ABCD, 0x5A, 0x0C, 1000},
         {0x2C, 0x01, 0x5A, 0x0E, 0xAB, 0xCD, 0x03, 0xE8, 0x00, 0x00},
         {"175053", "5A", "0C", "1000"}},
        // Status B keeps only its upper six bits in byte 3 and shows as the bits 2 and 3.
        {{1, 0, 0, 0xFF, 0}, {0x01, 0x00, 0x00, 0xFC, 0, 0, 0, 0, 0, 0}, {"0", "00", "0C", "0"}},
        // Values wider than their bytes are cut; the position's bits 16..23 overlay status B.
        {{0x12345, 0x3FFFF, 0x1FF, 0, 0x1FFFF},
         {0x45, 0x23, 0xFF, 0x03, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0},
         {"262143", "FF", "00", "65535"}},
        {{999, 0x0A0000, 0, 0, 9999},
         {0xE7, 0x03, 0x00, 0x0A, 0x00, 0x00, 0x27, 0x0F, 0, 0},
         {"131072", "00", "08", "9999"}},
    };
    for (const Case& c : cases) {
        const SimRecord r = EncodeSimRecord(c.values);
        EXPECT_EQ(r, c.bytes) << c.values.vehicle;
        EXPECT_EQ(SimRecordVehicle(r), c.values.vehicle & 0xFFFF);
        const SimRecordTexts t = ShowSimRecord(r);
        EXPECT_EQ(t.position, c.shown.position) << c.values.vehicle;
        EXPECT_EQ(t.statusA, c.shown.statusA) << c.values.vehicle;
        EXPECT_EQ(t.statusB, c.shown.statusB) << c.values.vehicle;
        EXPECT_EQ(t.routeTarget, c.shown.routeTarget) << c.values.vehicle;
    }
}

TEST(SimRecord, PositionLimitOfAnyBitCount) {
    EXPECT_EQ(SimPositionLimit(18), 262143u);
    EXPECT_EQ(SimPositionLimit(22), 4194303u);
    EXPECT_EQ(SimPositionLimit(0), 0u);
    // A count from a damaged file must not shift by 32 or more.
    EXPECT_EQ(SimPositionLimit(31), 0x7FFFFFFFu);
    EXPECT_EQ(SimPositionLimit(40), 0x7FFFFFFFu);
    EXPECT_EQ(SimPositionLimit(255), 0x7FFFFFFFu);
}

std::array<std::string, kLogParamRows> Names() {
    std::array<std::string, kLogParamRows> names;
    for (size_t code : {1, 3, 4, 5, 6, 7, 8, 9, 32, 33, 34, 35, 36, 37, 51})
        names[code] = "event " + std::to_string(code);
    return names;
}

LogParamValues Project(uint8_t value) {
    LogParamValues v;
    v.fill(value);
    return v;
}

TEST(LogParamRows, RowsWithoutEventHoldNoEventAndStayUntilAllRepeat) {
    LogParamValues project = Project(0x80);
    project[9] = 0x42;  // any other value means "Aus"
    LogParamRows rows(project, Names());
    EXPECT_EQ(rows.Value(0), kLogParamNoEvent);
    EXPECT_EQ(rows.Value(1), 0x80);
    EXPECT_EQ(rows.Value(9), 0x42);
    EXPECT_EQ(LogParamRows::MarkedColumn(rows.Value(9)), kLogParamColumnOff);
    EXPECT_FALSE(LogParamRows::Recorded(rows.Value(9)));
    EXPECT_TRUE(LogParamRows::Recorded(rows.Value(1)));

    // Clicks: the three choice columns of a changeable row only.
    EXPECT_TRUE(rows.Click(1, kLogParamColumnOff));
    EXPECT_EQ(rows.Value(1), kLogParamOff);
    EXPECT_TRUE(rows.Click(1, kLogParamColumnOn));
    EXPECT_EQ(rows.Value(1), kLogParamOn);
    EXPECT_FALSE(rows.Click(1, kLogParamColumnOn));  // no change
    EXPECT_FALSE(rows.Click(1, kLogParamColumnName));
    EXPECT_FALSE(rows.Click(1, kLogParamColumnCode));
    EXPECT_EQ(rows.Value(1), kLogParamOn);
    EXPECT_FALSE(rows.Click(0, kLogParamColumnOn));
    EXPECT_EQ(rows.Value(0), kLogParamNoEvent);
    EXPECT_FALSE(rows.Click(64, kLogParamColumnOn));

    rows.Apply(LogParamPreset::AllRepeat);
    EXPECT_EQ(rows.Values(), Project(0x80));
    EXPECT_TRUE(rows.Changeable(0));
    EXPECT_TRUE(rows.Click(0, kLogParamColumnOn));
    EXPECT_EQ(rows.Value(0), kLogParamOn);
}

TEST(LogParamRows, Presets) {
    struct Case {
        LogParamPreset preset;
        std::vector<size_t> on;  // codes set to 0 from "Aus"
    };
    const Case cases[] = {
        {LogParamPreset::AcyclicOn, {6, 7, 8, 35, 36, 37}},
        {LogParamPreset::CyclicOn, {3, 4, 5, 32, 33, 34}},
        {LogParamPreset::PlcAcyclicOn, {6, 7, 8}},
        {LogParamPreset::VehicleAcyclicOn, {35, 36, 37}},
    };
    for (const Case& c : cases) {
        LogParamRows rows(Project(kLogParamOff), Names());
        rows.Apply(LogParamPreset::AllOff);
        rows.Apply(c.preset);
        for (size_t code = 0; code < kLogParamRows; ++code) {
            const bool on = std::find(c.on.begin(), c.on.end(), code) != c.on.end();
            EXPECT_EQ(rows.Value(code), on ? kLogParamOn : kLogParamOff) << code;
        }
    }
    LogParamRows rows(Project(kLogParamOff), Names());
    rows.Apply(LogParamPreset::AllOn);
    EXPECT_EQ(rows.Values(), Project(kLogParamOn));
    rows.Apply(LogParamPreset::AllOff);
    EXPECT_EQ(rows.Values(), Project(kLogParamOff));
}

TEST(LogParamRows, AcceptStoresNoEventAsOffAndTellsAChange) {
    // A project value of 0 for a code without an event comes back as 1: that is a change.
    LogParamValues project = Project(kLogParamOff);
    {
        LogParamRows rows(project, Names());
        const auto r = rows.Accept(project);
        EXPECT_FALSE(r.changed);
        EXPECT_EQ(r.values, project);
    }
    project[0] = kLogParamOn;
    {
        LogParamRows rows(project, Names());
        const auto r = rows.Accept(project);
        EXPECT_TRUE(r.changed);
        EXPECT_EQ(r.values[0], kLogParamOff);
    }
    {
        LogParamValues same = Project(kLogParamOff);
        LogParamRows rows(same, Names());
        rows.Click(51, kLogParamColumnRepeat);
        const auto r = rows.Accept(same);
        EXPECT_TRUE(r.changed);
        EXPECT_EQ(r.values[51], kLogParamRepeat);
    }
}

// The entries the thread drops at the start of its loop travel to the window as message bytes:
// every one of the list, in its order, whole numbers of 8 bytes only.
TEST(SimEntryIds, TravelAsMessageBytes) {
    CListFzSimu list;
    EXPECT_TRUE(SimEntryIdBytes(list).empty());
    const std::array<uint8_t, kSimRecordBytes> record{};
    for (const int64_t id : std::initializer_list<int64_t>{7, 0x0102030405060708, 300, 9})
        ASSERT_TRUE(list.Add(id, record));
    list.Remove(300);
    const std::vector<uint8_t> bytes = SimEntryIdBytes(list);
    ASSERT_EQ(bytes.size(), 24u);
    EXPECT_EQ(bytes[8], 0x08);
    EXPECT_EQ(bytes[15], 0x01);
    EXPECT_EQ(SimEntryIdsFromBytes(bytes), (std::vector<int64_t>{7, 0x0102030405060708, 9}));
    EXPECT_EQ(SimEntryIdsFromBytes(std::span(bytes).first(23)),
              (std::vector<int64_t>{7, 0x0102030405060708}));
}

}  // namespace
}  // namespace trovana
