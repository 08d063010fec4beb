// Unpacking the device tables into the layout edit model and packing it back.
#include "model/layout_edit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "layout_fixture.h"
#include "storage/layout_edit_load.h"

namespace trovana {
namespace {

using testing::DeviceRow;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::LayoutProject;

// Copies the bytes out, so a snapshot stays valid after the table is changed or the access ends.
std::vector<uint8_t> Bytes(std::span<const uint8_t> s) {
    return {s.begin(), s.end()};
}

// Decodes one 16-byte device row, encodes it again and expects the same bytes, then feeds in
// values that are too wide for their fields.
TEST(LayoutRowCodec, BitFieldsAndPositions) {
    // Numbers are stored high byte first: 01 11 70 is 70000. Byte 4, C7, splits into D = 3 in the
    // top two bits, Vh = 0 in the next two and Vf = 7 in the low four. Byte 5, 3A, gives Vd = 3
    // and A = 10.
    const std::vector<uint8_t> device = {0x12, 0x34, 0x81, 0xEE, 0xC7, 0x3A, 0x01, 0x11,
                                         0x70, 0xFF, 0xFF, 0xFF, 1,    2,    3,    4};
    const CANL_TAB row = EditRowFromDevice(device);
    EXPECT_EQ(row.posPkt, 0x1234);
    EXPECT_EQ(row.flags, 0x81);
    EXPECT_EQ(row.H, 0xEE);
    EXPECT_EQ(row.Vf, 7);
    EXPECT_EQ(row.Vh, 0);
    EXPECT_EQ(row.Vd, 3);
    EXPECT_EQ(row.A, 10);
    EXPECT_EQ(row.D, 3);
    EXPECT_EQ(row.begin, 70000u);
    EXPECT_EQ(row.end, 16777215u);
    EXPECT_EQ(row.P1, 1);
    EXPECT_EQ(row.N2, 4);

    // Filled with AA so that a byte the encoder forgets to write shows up in the comparison.
    std::vector<uint8_t> back(16, 0xAA);
    DeviceRowFromEdit(row, back);
    EXPECT_EQ(back, device);

    // Positions above 24 bits lose their upper bits on the device; fields keep their widths.
    CANL_TAB wide = row;
    wide.begin = 0x01234567;
    wide.Vf = 0x1F;
    wide.Vh = 7;
    DeviceRowFromEdit(wide, back);
    EXPECT_THAT(std::vector<uint8_t>(back.begin() + 6, back.begin() + 9),
                ElementsAre(0x23, 0x45, 0x67));
    // Each field is cut to its own width and must not spill into its neighbour: Vf 1F becomes 0F,
    // Vh 7 becomes 3 (shifted to 30), and D keeps C0.
    EXPECT_EQ(back[4], 0xC0 | 0x30 | 0x0F);
}

TEST(LayoutEdit, LoadAndStoreRoundTripKeepsTheBlocks) {
    LayoutProject p(2);
    p.SetRow(1, 1, {101, 1, 999, 0x01, 0, 0, 2, 0});
    p.SetRow(1, 2, {102, 1000, 1999, 0, 1, 0, 0, 0});
    p.SetRow(1, 17, {117, 5000, 5999, 0, 0, 0, 0, 0});  // block 22, row 1
    std::vector<uint8_t> before21, before22;
    {
        auto m = p.doc.LockModel();
        p.Row(m, 1, 2)[4] = 0xC7;
        p.Row(m, 1, 2)[5] = 0x3A;
        before21 = Bytes(m.Table(21, 1, 0)->Data());
        before22 = Bytes(m.Table(22, 1, 0)->Data());
    }

    LoadLayoutEdit(p.doc, 1);
    EXPECT_TRUE(p.Lines().empty()) << p.Lines().front();
    {
        auto m = p.doc.LockModel();
        const CAnlageTabelleEdit& e = m.layoutEdit();
        EXPECT_EQ(e.rows[2].segment, 2);
        EXPECT_EQ(e.rows[2].Vd, 3);
        EXPECT_EQ(e.rows[17].begin, 5000u);
        EXPECT_EQ(e.rows[17].segment, 17);
        EXPECT_EQ(e.rows[16].segment, 0);  // empty device row
        EXPECT_EQ(e.rows[17].sourceTable, CatalogueNumber(22, 1, 0));
        EXPECT_EQ(e.rows[17].sourceRow, 1);
    }

    // Segments 3..16 are gaps below segment 17: they become dummies on the way back.
    StoreLayoutEdit(p.doc, 1);
    auto m = p.doc.LockModel();
    EXPECT_EQ(Bytes(m.Table(21, 1, 0)->Row(0)), Bytes(std::span(before21).first(16)));
    EXPECT_EQ(Bytes(m.Table(21, 1, 0)->Row(1)), Bytes(std::span(before21).subspan(16, 16)));
    EXPECT_EQ(Bytes(m.Table(22, 1, 0)->Row(1)), Bytes(std::span(before22).subspan(16, 16)));
    EXPECT_NE(m.Table(21, 1, 0)->pcCrc, kNoChecksum);
}

TEST(LayoutEdit, SkippedBlockDoesNotAdvanceTheRowCounter) {
    LayoutProject p(1, 6);
    {
        auto m = p.doc.LockModel();
        ASSERT_EQ(m.LayoutBlockCount(), 6);
        m.Table(22, 1, 0)->mode = 0;
    }
    p.SetRow(1, 31, {31, 3000, 3999});  // block 23, row 0
    p.SetRow(1, 32, {32, 4000, 4999});
    LoadLayoutEdit(p.doc, 1);
    EXPECT_THAT(p.Lines(), ElementsAre("Warning: Anlagentabelle Vok:1 Index:22 nicht freigegeben "
                                       "(UNUSED) !"));
    {
        auto m = p.doc.LockModel();
        EXPECT_EQ(m.layoutEdit().rows[16].begin, 3000u);
        EXPECT_EQ(m.layoutEdit().rows[17].begin, 4000u);
    }

    // Writing back counts the same way: the rows stay in block 23, block 22 becomes used.
    p.console.Clear();
    StoreLayoutEdit(p.doc, 1);
    EXPECT_THAT(p.Lines(),
                ::testing::Contains("Warning: Anlagentabelle Vok:1 Index:22 erzeugt (USED)"));
    auto m = p.doc.LockModel();
    EXPECT_EQ(CANL_TAB_VOK(p.Row(m, 1, 31)).Begin(), 3000u);
    EXPECT_EQ(CANL_TAB_VOK(p.Row(m, 1, 32)).Begin(), 4000u);
    EXPECT_EQ(CANL_TAB_VOK(p.Row(m, 1, 16)).Begin(), 0u);
    EXPECT_TRUE(m.Table(22, 1, 0)->mode & kModeUsed);
}

TEST(LayoutEdit, StoreTurnsGapsIntoDummySegments) {
    LayoutProject p(1);
    {
        auto m = p.doc.LockModel();
        CAnlageTabelleEdit& e = m.layoutEdit();
        for (int s : {1, 2, 3, 4, 5, 8}) {
            SetLayoutField(e, s, kColSegment, 1);
            SetLayoutField(e, s, kColBegin, 1000 * s);
            SetLayoutField(e, s, kColEnd, 1000 * s + 999);
        }
    }
    StoreLayoutEdit(p.doc, 1);
    const auto lines = p.Lines();
    EXPECT_EQ(lines[0], "Warning: Anlagentabelle Vok:1 Seg:6 ungueltig (Set to Dummy) !");
    EXPECT_EQ(lines[1], "Warning: Anlagentabelle Vok:1 Seg:7 ungueltig (Set to Dummy) !");
    auto m = p.doc.LockModel();
    for (int s : {6, 7}) {
        const CANL_TAB_VOK row(p.Row(m, 1, s));
        EXPECT_EQ(row.PosPkt(), 9000 + s);
        EXPECT_EQ(row.Begin(), 140000u + s);
        EXPECT_EQ(row.End(), 140001u + s);
    }
    EXPECT_EQ(CANL_TAB_VOK(p.Row(m, 1, 8)).Begin(), 8000u);
    EXPECT_EQ(CANL_TAB_VOK(p.Row(m, 1, 9)).Begin(), 0u);
}

TEST(LayoutEdit, AdoptionWarningsCorrectTheModelAndTheRecord) {
    LayoutProject p(2);
    {
        auto m = p.doc.LockModel();
        CPARAM_TAB_VOK image = p.Param(m, 2);
        image.SetAutosyncMask((image.AutosyncMask() | 0x8) & ~0x2u);  // table 4 on, table 2 off
        image.SetTableBytes(5, 30);
        image.SetMaxVehicleNumber(150);
        image.SetMaxVehicleType(7);
        image.SetFirstIkbAddress(33);
        image.SetPowerModuleOffset(400);
        image.SetTypeCode(0x2005);  // language 1, type code 5
        image.SetModule(3, {9, 2, 4, 1});
        image.SetCoupling(19, {40, 5, 3, 7});
        m.Vok(2)->typeCode = 0x4003;
    }

    LoadLayoutEdit(p.doc, 2);
    EXPECT_THAT(
        p.Lines(),
        ElementsAre("Warning: Trovana Vok:2 Index 2 Sync eingeschaltet !",
                    "Warning: Trovana Vok:2 Index 4 Sync ausgeschaltet !",
                    "Warning: Trovana Vok:2 Tab 5 Länge korrigiert (von 30 nach 32) !",
                    "Warning: Trovana Vok:2 Höchste Fz Nr. korrigiert (von 150 nach 200) !",
                    "Warning: Trovana Vok:2 Höchste Fz-Typ Nr. korrigiert (von 7 nach 2) !",
                    "Warning: Trovana Vok:2 Adresse des 1.IKB Moduls übernommen (alt:0 neu:33)",
                    "Warning: Trovana Vok:2 Offset Leistungsmodule übernommen (alt:0 neu:400)",
                    "Warning: Trovana Vok:2 VokTypCode übernommen (alt:3 neu:8197)"));
    {
        auto m = p.doc.LockModel();
        const CPARAM_TAB& e = m.layoutEdit().param;
        EXPECT_EQ(e.autosyncMask, p.Param(m, 1).AutosyncMask());
        EXPECT_EQ(e.tableBytes[4], 32);
        EXPECT_EQ(e.maxVehicleNumber, 200);
        EXPECT_EQ(e.maxVehicleType, 2);
        EXPECT_EQ(e.typeCode, 0x2005);
        EXPECT_EQ(e.modules[3], (CPAR_LSTMODUL{9, 2, 4, 1}));
        EXPECT_EQ(e.couplings[19], (CPAR_IKBKOPP{40, 5, 3, 7}));
        EXPECT_EQ(m.Vok(2)->firstIkbAddress, 33);
        EXPECT_EQ(m.Vok(2)->powerModuleOffset, 400);
        EXPECT_EQ(m.Vok(2)->typeCode, 0x6005);

        // Back on the device the corrected values are written; the device's language bits stay.
        m.layoutEdit().param.typeCode = 0x0123;
    }
    StoreLayoutEdit(p.doc, 2);
    auto m = p.doc.LockModel();
    EXPECT_EQ(p.Param(m, 2).TypeCode(), 0x2123);
    EXPECT_EQ(p.Param(m, 2).MaxVehicleNumber(), 200);
    EXPECT_EQ(p.Param(m, 2).TableBytes(5), 32);
    EXPECT_EQ(m.Vok(2)->typeCode, 0x6123);
}

TEST(LayoutEdit, MissingOrMalformedTablesAreReportedAndSkipped) {
    LayoutProject p(2);
    p.SetRow(2, 16, {16, 500, 900});
    {
        auto m = p.doc.LockModel();
        m.Table(21, 2, 0)->SetTableLength(100, kClassDevicePlain);
        m.Table(0, 2, 0)->mode = 0;
    }
    LoadLayoutEdit(p.doc, 2);
    EXPECT_THAT(p.Lines(),
                ElementsAre("Warning: Anlagentabelle Vok:2 Index:21 Länge falsch (100) !",
                            "Warning: Trovana Vok:2 nicht freigegeben (UNUSED) !"));
    // The next block takes the first edit rows; the parameter part stays empty.
    {
        auto locked = p.doc.LockModel();
        EXPECT_EQ(locked.layoutEdit().rows[1].begin, 500u);
    }

    // A device outside the project addresses no table at all.
    p.console.Clear();
    LoadLayoutEdit(p.doc, 200);
    const auto lines = p.Lines();
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], "Warning: Anlagentabelle Vok:200 Index:21 nicht vorhanden !");
    EXPECT_EQ(lines[1], "Tabelle ignoriert !");
    EXPECT_EQ(lines[8], "Warning: Trovana Vok:200 nicht vorhanden !");
    p.console.Clear();
    StoreLayoutEdit(p.doc, 200);
    EXPECT_THAT(p.Lines(), ::testing::Contains("Warning: Trovana Vok:200 nicht vorhanden !"));
}

// Tables 25, 26 and 27 of type 1 derive N = 7: 105 device rows for a 91-row model.
TEST(LayoutEdit, SevenBlocksStayInsideTheModelAndKeepRowsAbove90) {
    LayoutProject p(2, 7);
    {
        auto locked = p.doc.LockModel();
        ASSERT_EQ(locked.LayoutBlockCount(), 7);
    }
    for (int s = 1; s <= 105; ++s)
        p.SetRow(1, s, {static_cast<uint16_t>(s), 1000u * s, 1000u * s + 999, 0, 0, 0, 0, 0});
    LoadLayoutEdit(p.doc, 1);
    EXPECT_THAT(p.Lines(), ElementsAre(HasSubstr("Vok:1 Segmente über 90")));
    {
        auto locked = p.doc.LockModel();
        EXPECT_EQ(locked.layoutEdit().rows[90].begin, 90000u);
    }

    StoreLayoutEdit(p.doc, 1);
    {
        auto m = p.doc.LockModel();
        EXPECT_EQ(CANL_TAB_VOK(p.Row(m, 1, 91)).Begin(), 91000u);
        EXPECT_EQ(CANL_TAB_VOK(p.Row(m, 1, 105)).Begin(), 105000u);
        EXPECT_EQ(CANL_TAB_VOK(p.Row(m, 1, 90)).Begin(), 90000u);
    }

    EXPECT_EQ(DeleteSegment(p.doc, 90, 1, true), 0);  // no references to it
    EXPECT_EQ(InsertSegment(p.doc, 90, 1, true), 0);
    auto m = p.doc.LockModel();
    SetLayoutField(m.layoutEdit(), 91, kColBegin, 1);  // outside the model: ignored
    SetLayoutField(m.layoutEdit(), -1, kColBegin, 1);
}

TEST(LayoutEdit, FieldSettersKeepTheFieldWidths) {
    CAnlageTabelleEdit e;
    SetLayoutField(e, 4, kColPosPkt, 0x12345);
    // Values are cut to the width of the field and not clamped: this one keeps its low 32 bits, 5,
    // and the next keeps 300 - 256 = 44.
    SetLayoutField(e, 4, kColEnd, 0x1'0000'0005);
    SetLayoutField(e, 4, kColH, 300);
    SetLayoutField(e, 4, kColFlags, 0x1FF);
    SetLayoutField(e, 4, kColN2, 99);
    EXPECT_EQ(e.rows[4].posPkt, 0x2345);
    EXPECT_EQ(e.rows[4].end, 5u);
    EXPECT_EQ(e.rows[4].H, 44);
    EXPECT_EQ(e.rows[4].flags, 0xFF);
    EXPECT_EQ(e.rows[4].N2, 99);
    // Indexes 15 and 19 are the highest that are expected to take a value; the calls with 16 and
    // 20 must not write past them.
    SetPowerModuleField(e, 15, 2, 7);
    SetPowerModuleField(e, 16, 2, 7);
    // Field 3 is the neighbouring segment, one byte wide: 258 - 256 = 2.
    SetCouplingField(e, 19, 3, 258);
    SetCouplingField(e, 20, 3, 1);
    EXPECT_EQ(e.param.modules[15].segment, 7);
    EXPECT_EQ(e.param.couplings[19].neighbourSegment, 2);
}

}  // namespace
}  // namespace trovana
