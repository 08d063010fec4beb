/*
 * Feeds hand-built state records of a vehicle, a module and an IKB to their decoders and compares
 * the texts shown for each field. The records are plain byte arrays, so the byte offsets in these
 * tests spell out the layout the decoders rely on. Bytes that are not shown are mostly filled with
 * 0xEE, which would turn up in a text if a decoder read the wrong place. Expected texts include
 * their padding, because the width of a field is part of the result.
 */
#include <gtest/gtest.h>

#include "comm/state_decode_ikb.h"
#include "comm/state_decode_module.h"
#include "comm/state_decode_vehicle.h"

namespace trovana {
namespace {

using Vehicle = std::array<uint8_t, kVehicleStateBytes>;
using Module = std::array<uint8_t, kModuleStateBytes>;
using Ikb = std::array<uint8_t, kIkbStateBytes>;

TEST(PositionDecoding, MaskOfEachBitCount) {
    struct Case {
        unsigned bits;
        uint8_t mask;
        uint32_t position;  // of the raw bytes 1F 12 34
    };
    // The mask keeps the bits above the lower 16: 18 bits leave two, so 1F & 03 = 03 and the
    // position is 0x31234. Counts outside 18 to 22, such as 17, 0 and 255, are treated like 20.
    // With 22 bits the mask is wider than with 21, but 1F has no further bit to give.
    const Case cases[] = {
        {18, 3, 0x31234},   {19, 7, 0x71234},  {20, 15, 0xF1234}, {21, 31, 0x1F1234},
        {22, 63, 0x1F1234}, {17, 15, 0xF1234}, {0, 15, 0xF1234},  {255, 15, 0xF1234},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PositionMask(c.bits), c.mask) << c.bits;
        EXPECT_EQ(DecodePosition(0x1F, 0x12, 0x34, c.bits), c.position) << c.bits;
    }
    EXPECT_EQ(DecodePosition(0x1F, 0x12, 0x34, 20), 987700u);
    EXPECT_EQ(DecodePosition(0x1F, 0x12, 0x34, 18), 201268u);
    // The status bits above the position never reach it.
    EXPECT_EQ(DecodePosition(0xFF, 0xFF, 0xFF, 22), 0x3FFFFFu);
}

// Two-byte numbers are stored low byte first: 2A 01 is 0x012A = 298. The raw position in bytes 5
// to 7 runs the other way, high byte first, so 1F 12 34 must not be swapped.
Vehicle SampleVehicle() {
    Vehicle v{};
    v[0] = 0xA5;
    v[2] = 0x2A;  // vehicle 298
    v[3] = 0x01;
    v[4] = 0x0C;
    v[5] = 0x1F;
    v[6] = 0x12;
    v[7] = 0x34;
    v[8] = 0x5A;
    v[10] = 0x01;
    v[11] = 0xFE;
    v[12] = 0xE8;  // 1000
    v[13] = 0x03;
    v[14] = 7;
    v[15] = 6;
    v[16] = 120;
    v[18] = 0x39;  // 313
    v[19] = 0x01;
    v[20] = 0xFF;  // 65535
    v[21] = 0xFF;
    // 987700, -2, 0x7FFFFFFF
    const uint8_t positions[] = {0x34, 0x12, 0x0F, 0x00, 0xFE, 0xFF,
                                 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F};
    // Three signed four-byte numbers from byte 22 on, low byte first: 34 12 0F 00 is 0x000F1234 =
    // 987700, and FE FF FF FF is -2.
    std::copy(std::begin(positions), std::end(positions), v.begin() + 22);
    v[34] = 7;
    v[35] = 255;
    v[36] = 3;
    v[37] = 12;
    // List row 1: state, idx, len, cnt -1, ptr 0x1234.
    const uint8_t row1[] = {0x81, 0x0A, 16, 0xFF, 0x34, 0x12, 0x00, 0x00};
    // The four list rows take eight bytes each from byte 40, so row 4 starts at 40 + 3 * 8 = 64
    // and the masks follow at 72.
    std::copy(std::begin(row1), std::end(row1), v.begin() + 40);
    // Row 4: the highest values.
    const uint8_t row4[] = {0xFF, 0xFF, 255, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF};
    std::copy(std::begin(row4), std::end(row4), v.begin() + 64);
    // Three masks of four bytes, shown in the order they are stored: 01 02 03 04 gives 01020304h.
    // The pointer in a list row is turned round instead: 34 12 00 00 gives 00001234.
    const uint8_t masks[] = {0x01, 0x02, 0x03, 0x04, 0xFF, 0x00, 0x00, 0x80, 0, 0, 0, 0x0A};
    std::copy(std::begin(masks), std::end(masks), v.begin() + 72);
    // The bytes not shown hold values that would show if they were read by mistake.
    v[1] = v[9] = v[17] = v[38] = v[39] = 0xEE;
    return v;
}

TEST(VehicleState, EveryShownField) {
    const Vehicle v = SampleVehicle();
    const VehicleStateTexts t = DecodeVehicleState(v, 20);
    struct Case {
        VehicleField field;
        const char* text;
    };
    // Widths are minimums, not limits: a point is padded to four places, as in "( 313)", but 65535
    // is shown in full. The error numbers are filled with zeros instead of blanks.
    const Case cases[] = {
        {VehicleField::StatusVok, "A5h"},
        {VehicleField::StatusFzA, "0Ch"},
        {VehicleField::StatusFzB, "5Ah"},
        {VehicleField::Number, "298"},
        {VehicleField::Type1, "  3"},
        {VehicleField::Type2, " 12"},
        {VehicleField::Raw1, "1Fh"},
        {VehicleField::Raw2, "12h"},
        {VehicleField::Raw3, "34h"},
        {VehicleField::RawPosition, "987700"},
        {VehicleField::Cmd1, "01h"},
        {VehicleField::Cmd2, "FEh"},
        {VehicleField::CmdWeg, " 1000"},
        {VehicleField::SegmentAkt, " 7"},
        {VehicleField::SegmentAktPoint, "( 313)"},
        {VehicleField::SegmentLast, "  6"},
        {VehicleField::SegmentZiel, "120"},
        {VehicleField::SegmentZielPoint, "(65535)"},
        {VehicleField::PositionAkt, "987700"},
        {VehicleField::PositionLast, "   -2"},
        {VehicleField::PositionFirst, "2147483647"},
        {VehicleField::ErrorFz, "007"},
        {VehicleField::ErrorVok, "255"},
        {VehicleField::TabMaskUpdate, "01020304h"},
        {VehicleField::TabMaskOk, "FF000080h"},
        {VehicleField::TabMaskNew, "0000000Ah"},
    };
    // A field added to the enumeration breaks the build until it gets a case here.
    static_assert(std::size(cases) == kVehicleFields);
    for (const auto& c : cases)
        EXPECT_EQ(t[c.field], c.text) << VehicleFieldInfo(c.field).name;

    using Row = std::array<std::string, kVehicleListColumns>;
    // The length is unsigned and the count signed: the same byte FF reads as 255 in one column and
    // -1 in the other. Index 0 is list row 1.
    EXPECT_EQ(t.rows[0], (Row{"81h", "0Ah", "16", "-1", "00001234"}));
    EXPECT_EQ(t.rows[1], (Row{"00h", "00h", " 0", " 0", "00000000"}));
    EXPECT_EQ(t.rows[3], (Row{"FFh", "FFh", "255", "127", "FFFFFFFF"}));
    // The position follows the project's bit count at each update.
    EXPECT_EQ(DecodeVehicleState(v, 18)[VehicleField::RawPosition], "201268");
}

TEST(VehicleState, PlaceholdersBeforeTheFirstRecord) {
    // Not the same as decoding a record of zeros: that would give "00h" in the list rows, where
    // the placeholder is empty.
    const VehicleStateTexts t = VehiclePlaceholders();
    EXPECT_EQ(t[VehicleField::StatusVok], "00h");
    EXPECT_EQ(t[VehicleField::SegmentAktPoint], "(000)");
    EXPECT_EQ(t[VehicleField::TabMaskNew], "00000000h");
    EXPECT_EQ(t[VehicleField::PositionAkt], "00000");
    EXPECT_EQ(t.rows[0][0], "");
}

TEST(IkbState, LocalSideFollowsTheSelectedDevice) {
    // Side A: device 3 segment 7, side B: device 12 segment 45.
    const Ikb s{3, 7, 12, 45, 0x10, 0x27, 0x05, 0x00, 0xE8, 0x03, 0x2A, 0x00, 0xEE, 200};
    struct Case {
        unsigned selected;
        const char* local;
        const char* remote;
    };
    // Side A is local only when its device is the selected one. In every other case side B is, so
    // 0, which matches neither device, gives the same result as 12.
    const Case cases[] = {{3, " 3_07", "12_45"}, {12, "12_45", " 3_07"}, {0, "12_45", " 3_07"}};
    for (const auto& c : cases) {
        const IkbStateTexts t = DecodeIkbState(s, c.selected);
        EXPECT_EQ(t.localSegment, c.local) << c.selected;
        EXPECT_EQ(t.remoteSegment, c.remote) << c.selected;
        // "Fz." and "Weg" stay side A then side B, whichever side is local.
        EXPECT_EQ(t.distanceA, "10000");
        EXPECT_EQ(t.vehicleA, "    5");
        EXPECT_EQ(t.distanceB, " 1000");
        EXPECT_EQ(t.vehicleB, "   42");
        EXPECT_EQ(t.counter, "200");
    }
}

TEST(ModuleState, EveryShownField) {
    Module m{};
    // Bytes 6 and 7 hold the lengths of the two byte runs, here 2 and 3. Two-byte numbers are low
    // byte first: 39 05 is 0x0539 = 1337 and 2C 01 is 300.
    const uint8_t head[] = {12,  0xA3, 0x39, 0x05, 77, 0xEE, 2, 3,
                            250, 0xEE, 0x2C, 0x01, 9,  250,  1, 99};
    std::copy(std::begin(head), std::end(head), m.begin());
    // The run to the slave starts at byte 16 and the one to the master at byte 20. With a length
    // of 2 only DE AD is shown, and BE EF is left out.
    const uint8_t runs[] = {0xDE, 0xAD, 0xBE, 0xEF, 0x01, 0x02, 0x0A};
    std::copy(std::begin(runs), std::end(runs), m.begin() + 16);
    // The module number comes from this argument and is not in the record; byte 0 is the bus
    // number, 12.
    const ModuleStateTexts t = DecodeModuleState(m, 7);
    struct Case {
        ModuleField field;
        const char* text;
    };
    const Case cases[] = {
        {ModuleField::Number, " 7"},
        {ModuleField::Bus, " 12"},
        {ModuleField::Type, "A3h"},
        {ModuleField::Logical, "1337"},
        {ModuleField::Segment, " 77"},
        {ModuleField::LockVehicle, "300"},
        {ModuleField::LockIn, "   9"},
        {ModuleField::LockOut, " 250"},
        {ModuleField::Ctrl1, " 1"},
        {ModuleField::Ctrl2, "99"},
        {ModuleField::MasterToSlave, "DE AD "},
        {ModuleField::SlaveToMaster, "01 02 0A "},
        {ModuleField::Counter, "250"},
    };
    static_assert(std::size(cases) == kModuleFields);
    for (const auto& c : cases)
        EXPECT_EQ(t[c.field], c.text) << ModuleFieldInfo(c.field).name;
}

TEST(ModuleState, RunsStopAtTheLastByteOfTheRecord) {
    struct Case {
        uint8_t toSlave;
        uint8_t toMaster;
        std::string masterToSlave;
        std::string slaveToMaster;
    };
    Module m{};
    // Each byte holds its own index, so the text tells directly which bytes were read: 10 is byte
    // 16 and 1B is byte 27, the last one.
    for (size_t i = 16; i < kModuleStateBytes; ++i)
        m[i] = static_cast<uint8_t>(i);
    const std::string all16 = "10 11 12 13 14 15 16 17 18 19 1A 1B ";
    const std::string all20 = "14 15 16 17 18 19 1A 1B ";
    // The lengths come from the record and may be larger than what is left. From byte 16 there are
    // 12 bytes to the end and from byte 20 there are 8, so 12 and 8 just fit, while 13, 9 and 255
    // are cut to the same texts.
    const Case cases[] = {
        {0, 0, "", ""},
        {255, 255, all16, all20},
        // The runs overlap: M->S reads on into the S->M bytes.
        {6, 1, "10 11 12 13 14 15 ", "14 "},
        {12, 8, all16, all20},
        {13, 9, all16, all20},
    };
    for (const auto& c : cases) {
        m[6] = c.toSlave;
        m[7] = c.toMaster;
        const ModuleStateTexts t = DecodeModuleState(m, 1);
        EXPECT_EQ(t[ModuleField::MasterToSlave], c.masterToSlave) << int(c.toSlave);
        EXPECT_EQ(t[ModuleField::SlaveToMaster], c.slaveToMaster) << int(c.toMaster);
    }
}

}  // namespace
}  // namespace trovana
