// Device parameter table image, layout rows and project parameters.
#include <gtest/gtest.h>

#include <vector>

#include "model/anl_tab.h"
#include "model/glob_prj.h"
#include "model/param_tab.h"

namespace trovana {
namespace {

// The row is a view: its setters write straight into the vector, so the bytes can be checked
// directly. 0xC7 is binary 1100 0111, read as 7 from the low four bits, 0 from the next two and 3
// from the top two; 0x3A splits into the nibbles 10 and 3.
TEST(LayoutRow, BitFieldsAndBigEndianPositions) {
    std::vector<uint8_t> bytes(16, 0);
    bytes[4] = 0xC7;
    bytes[5] = 0x3A;
    CANL_TAB_VOK row(bytes);
    EXPECT_EQ(row.Vf(), 7);
    EXPECT_EQ(row.Vh(), 0);
    EXPECT_EQ(row.Vd(), 3);
    EXPECT_EQ(row.A(), 10);
    EXPECT_EQ(row.D(), 3);

    // 70000 is 0x011170, stored high byte first in bytes 6 to 8. 0xFFFFFF is the largest value
    // three bytes can hold.
    row.SetBegin(70000);
    EXPECT_EQ(bytes[6], 0x01);
    EXPECT_EQ(bytes[7], 0x11);
    EXPECT_EQ(bytes[8], 0x70);
    row.SetEnd(0xFFFFFF);
    EXPECT_EQ(row.End(), 0xFFFFFFu);
    row.SetPosPkt(9999);
    EXPECT_EQ(bytes[0], 0x27);
    EXPECT_EQ(bytes[1], 0x0F);
    row.SetSpeeds(15, 3, 3);
    EXPECT_EQ(bytes[4], 0xFF);
    row.SetLinks(1, 2, 3, 4);
    EXPECT_EQ(row.P2(), 2);
    EXPECT_EQ(row.N2(), 4);
}

TEST(LayoutRow, ShortBufferReadsZeroAndIgnoresWrites) {
    std::vector<uint8_t> bytes(5, 0xAA);
    CANL_TAB_VOK row(bytes);
    // The begin position occupies bytes 6 to 8, past this five-byte buffer, so the value is
    // dropped and reads back as 0.
    row.SetBegin(123);
    EXPECT_EQ(row.Begin(), 0u);
    EXPECT_EQ(row.N2(), 0);
}

// Table numbers count from 1 and slots from 0. The byte count of table n sits at 3 + n, so table 1
// uses byte 4 and table 32 byte 35. Module 15 starts at 44 + 15 * 4 = 104, and coupling 19 fills
// the last four bytes, 184 to 187.
TEST(ParamTable, ImageOffsetsRoundTrip) {
    std::vector<uint8_t> image(188, 0);
    CPARAM_TAB_VOK p(image);
    p.SetAutosyncMask(0x80000001);
    p.SetTableBytes(1, 20);
    p.SetTableBytes(32, 99);
    p.SetMaxVehicleNumber(999);
    p.SetFirstIkbAddress(7);
    p.SetMaxVehicleType(50);
    p.SetPowerModuleOffset(0x1234);
    p.SetTypeCode(0x1FFF);
    p.SetLanguage(2);
    p.SetModule(15, {1, 2, 3, 4});
    p.SetCoupling(19, {5, 6, 7, 8});
    EXPECT_EQ(image[0], 0x80);
    EXPECT_EQ(image[3], 0x01);
    EXPECT_EQ(image[4], 20);
    EXPECT_EQ(image[35], 99);
    EXPECT_EQ(image[36], 0x03);
    EXPECT_EQ(image[37], 0xE7);
    EXPECT_EQ(image[38], 7);
    EXPECT_EQ(image[39], 50);
    EXPECT_EQ(image[42], 0x5F);  // language 2 in the top 3 bits, low 5 bits kept
    EXPECT_EQ(image[43], 0xFF);
    EXPECT_EQ(image[44 + 60], 1);
    EXPECT_EQ(image[187], 8);
    EXPECT_EQ(p.Language(), 2);

    const CPARAM_TAB unpacked = p.Unpack();
    std::vector<uint8_t> again(188, 0);
    CPARAM_TAB_VOK(again).Pack(unpacked);
    EXPECT_EQ(again, image);
    EXPECT_TRUE(unpacked.couplings[19].Present());
    EXPECT_FALSE(unpacked.couplings[0].Present());
}

TEST(ProjectParameters, ResetAndNormalise) {
    CGlobPrj g;
    g.minDevice = 3;
    g.commType = kCommUdp;
    g.positionBits = 20;
    g.releaseFlags[4] = 1;
    g.tables[7].autoSyncUp = 1;
    g.maxDevice = 200;
    g.maxVehicleType = 99;
    g.maxVehicleNumber = 0;
    g.minVehicleLength = 20000;
    // Out-of-range values move to the nearest limit, such as 200 devices to 75 and 0 vehicles to
    // 1, and table 0 gets its fixed name, length and mode bits whatever it held before.
    g.NormaliseDefinitions();
    EXPECT_EQ(g.maxDevice, 75);
    EXPECT_EQ(g.maxVehicleType, 50);
    EXPECT_EQ(g.maxVehicleNumber, 1);
    EXPECT_EQ(g.minVehicleLength, 9999);
    EXPECT_EQ(g.tables[0].byteCount, 188);
    EXPECT_EQ(g.tables[0].name, "Vok-Parameter");
    EXPECT_EQ(g.tables[0].mode & 0x05, 0x05);

    g.ResetParameters(0);
    EXPECT_EQ(g.maxDevice, 0);
    EXPECT_EQ(g.tables[12].name, "0");
    EXPECT_EQ(g.logParameters[63], 63);
    // Left alone by the reset.
    EXPECT_EQ(g.minDevice, 3);
    EXPECT_EQ(g.commType, kCommUdp);
    EXPECT_EQ(g.positionBits, 20);
    EXPECT_EQ(g.releaseFlags[4], 1u);
    EXPECT_EQ(g.tables[7].autoSyncUp, 1u);
}

TEST(ProjectParameters, PositionBitsTextsAndLimit) {
    EXPECT_EQ(PositionBitsText(18), "18 Bits (KPX 12)");
    EXPECT_EQ(PositionBitsText(22), "22 Bits (KPX 14 / RDT)");
    EXPECT_EQ(PositionBitsText(40), "");
    // 18 bits give 2^18 - 1 = 262143; a width of 40 is held to 31 bits, the largest positive
    // 32-bit integer.
    EXPECT_EQ(PositionLimit(18), 262143u);
    EXPECT_EQ(PositionLimit(40), 0x7FFFFFFFu);  // no undefined shift
    EXPECT_EQ(ProtocolText(1), "MasterBit");
}

}  // namespace
}  // namespace trovana

#include "model/ikb_addr_list.h"
#include "model/segment_texts.h"

namespace trovana {
namespace {

TEST(IkbAddressList, FirstEntryCountsAndSnapshotsStayStable) {
    CIkbAddrList list;
    list.Append(5, IpFromOctets(192, 168, 1, 20));
    list.Append(5, IpFromOctets(10, 0, 0, 1));
    EXPECT_EQ(list.LookupAddress(5), 335653056u);
    const auto before = list.Snapshot();
    list.StoreAddress(7, IpFromOctets(10, 0, 0, 200));
    list.Remove(5);
    EXPECT_EQ(static_cast<int32_t>(list.LookupAddress(7)), -939524086);
    EXPECT_EQ(list.LookupAddress(5), IpFromOctets(10, 0, 0, 1));
    EXPECT_EQ(before->size(), 2u);  // an old snapshot is untouched
    EXPECT_EQ(IpToText(list.LookupAddress(7)), "10.0.0.200");
    list.RemoveAll();
    EXPECT_EQ(list.LookupAddress(7), 0u);
}

// Because Put skips an existing key, the appended record lands at index 1. Its 150 characters are
// cut to kSegmentTextMax, and an index outside the records gives an empty text. Replace takes
// ownership of the set and puts it in place of the one with the same number.
TEST(SegmentTexts, KeysFindTheFirstRecordAndSetsAreReplaced) {
    CAnlTabSegmTextAyObj list;
    auto set = std::make_unique<CAnlTabSegmTextObj>(2);
    set->Put({"Weiche 3", 17, 1, 1200, 3400});
    set->Put({"zweite", 17, 2, 0, 0});  // same key: ignored
    set->Append({std::string(150, 'x'), -2, 2, 0, 0});
    list.Replace(std::move(set));
    ASSERT_NE(list.Find(2), nullptr);
    EXPECT_EQ(list.Find(2)->TextOf(17), "Weiche 3");
    EXPECT_EQ(list.Find(2)->TextAt(1).size(), kSegmentTextMax);
    EXPECT_EQ(list.Find(2)->TextAt(2), "");
    EXPECT_EQ(list.Find(2)->TextAt(-1), "");
    list.Replace(std::make_unique<CAnlTabSegmTextObj>(2));
    EXPECT_EQ(list.Sets().size(), 1u);
    EXPECT_TRUE(list.Find(2)->Records().empty());
}

}  // namespace
}  // namespace trovana
