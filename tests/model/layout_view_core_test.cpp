// What the layout view needs from the core: rows that move with the view's rows, renumbering on a
// model of its own, descriptions rebuilt from the view's rows, and building a model that leaves
// the device record alone.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "layout_fixture.h"
#include "model/layout_edit.h"
#include "model/layout_list_rows.h"
#include "model/layout_rows.h"
#include "model/segment_text_rows.h"

namespace trovana {
namespace {

using ::testing::ElementsAre;
using testing::LayoutProject;

// Rows 1..5 of a model, each with its own position point, begin, flags and a link.
CAnlageTabelleEdit FiveRows() {
    CAnlageTabelleEdit e;
    for (int s = 1; s <= 5; ++s) {
        CANL_TAB& r = *e.Row(s);
        r.segment = 1;
        r.posPkt = static_cast<uint16_t>(100 + s);
        r.begin = static_cast<uint32_t>(1000 * s);
        r.end = static_cast<uint32_t>(1000 * s + 999);
        r.flags = static_cast<uint8_t>(s);
        r.N1 = static_cast<uint8_t>(s + 1);
        r.sourceTable = 21;
        r.sourceRow = static_cast<uint8_t>(s - 1);
    }
    return e;
}

// The fields the renumbering touches, row by row.
std::vector<std::vector<int>> References(const CAnlageTabelleEdit& e) {
    std::vector<std::vector<int>> out;
    for (const CANL_TAB& r : e.rows)
        out.push_back({r.segment, r.P1, r.P2, r.N1, r.N2});
    return out;
}

std::vector<int> PosPkts(const CAnlageTabelleEdit& e, int last) {
    std::vector<int> out;
    for (int s = 1; s <= last; ++s)
        out.push_back(e.Row(s)->posPkt);
    return out;
}

TEST(LayoutRows, RemoveAndInsertMoveTheFieldsButNotTheDevicePlaces) {
    CAnlageTabelleEdit e = FiveRows();
    ASSERT_TRUE(RemoveEditRow(e, 2, 6));
    EXPECT_THAT(PosPkts(e, 6), ElementsAre(101, 103, 104, 105, 0, 0));
    EXPECT_EQ(e.Row(2)->begin, 3000u);
    EXPECT_EQ(e.Row(2)->flags, 3);
    EXPECT_EQ(e.Row(2)->sourceRow, 1);  // stored where row 2 always was
    EXPECT_EQ(e.Row(2)->segment, 1);    // segment numbers are DeleteSegment's

    e = FiveRows();
    ASSERT_TRUE(InsertEditRow(e, 2, 6));
    EXPECT_THAT(PosPkts(e, 6), ElementsAre(101, 0, 102, 103, 104, 105));
    EXPECT_EQ(e.Row(2)->segment, 1);
    EXPECT_EQ(e.Row(2)->begin, 0u);
    EXPECT_EQ(e.Row(2)->N1, 0);
    EXPECT_EQ(e.Row(6)->segment, 1);  // row 5's segment moved down with it
    EXPECT_EQ(e.Row(6)->end, 5999u);
    EXPECT_EQ(e.Row(3)->sourceRow, 2);

    // The last usable row falls off on insertion; rows outside 1..usable move nothing.
    e = FiveRows();
    ASSERT_TRUE(InsertEditRow(e, 1, 5));
    EXPECT_THAT(PosPkts(e, 6), ElementsAre(0, 101, 102, 103, 104, 0));
    const CAnlageTabelleEdit before = FiveRows();
    for (const int s : {0, -1, 6, 91}) {
        e = before;
        EXPECT_FALSE(RemoveEditRow(e, s, 5)) << s;
        EXPECT_FALSE(InsertEditRow(e, s, 5)) << s;
        EXPECT_EQ(PosPkts(e, 5), PosPkts(before, 5));
    }
}

// N = 7 gives 105 device rows; the model stops at row 90 and nothing is written past it.
TEST(LayoutRows, SevenBlocksStopAtRow90) {
    CAnlageTabelleEdit e;
    e.Row(90)->posPkt = 90;
    e.Row(89)->posPkt = 89;
    ASSERT_TRUE(InsertEditRow(e, 89, 105));
    EXPECT_EQ(e.Row(90)->posPkt, 89);
    ASSERT_TRUE(RemoveEditRow(e, 90, 105));
    EXPECT_EQ(e.Row(90)->posPkt, 0);
    EXPECT_FALSE(RemoveEditRow(e, 91, 105));
}

// Insertion: the value for the view stays "a neighbour followed"; every changed reference is
// reported apart, so the view refills and its next hand-over keeps the new numbers.
TEST(LayoutRows, RenumberingOnAModelOfItsOwnReportsEveryChangedReference) {
    LayoutProject p(3);
    struct Case {
        const char* what;
        void (*prepare)(CAnlageTabelleEdit&);
        bool changed;
    };
    const Case cases[] = {
        {"link", [](CAnlageTabelleEdit& e) { e.Row(1)->N1 = 4; }, true},
        {"module", [](CAnlageTabelleEdit& e) { e.param.modules[2].segment = 3; }, true},
        {"coupling", [](CAnlageTabelleEdit& e) { e.param.couplings[0].localSegment = 9; }, true},
        {"below the row", [](CAnlageTabelleEdit& e) { e.Row(1)->N1 = 2; }, false},
    };
    for (const Case& c : cases) {
        CAnlageTabelleEdit own;
        c.prepare(own);
        const CAnlageTabelleEdit docBefore = testing::LayoutEditNow(p.doc);
        auto m = p.doc.LockModel();
        const SegmentRenumbering ins = InsertSegment(m, own, 3, 1, false);
        EXPECT_FALSE(ins.redraw) << c.what;
        EXPECT_EQ(ins.referencesChanged, c.changed) << c.what;
        EXPECT_EQ(own.Row(3)->segment, 1) << c.what;
        const SegmentRenumbering del = DeleteSegment(m, own, 3, 1, false);
        EXPECT_EQ(del.redraw, c.changed) << c.what;
        EXPECT_EQ(del.referencesChanged, del.redraw) << c.what;
        EXPECT_EQ(References(m.layoutEdit()), References(docBefore)) << c.what;
        EXPECT_EQ(m.layoutEdit().param, docBefore.param) << c.what;
    }
    auto m = p.doc.LockModel();
    CAnlageTabelleEdit own;
    own.Row(1)->P2 = 5;
    (void)InsertSegment(m, own, 3, 1, false);
    EXPECT_EQ(own.Row(1)->P2, 6);
}

TEST(LayoutRows, SegmentCellsIntoTheModel) {
    CAnlageTabelleEdit e = FiveRows();
    SegmentListCells shown{"1", "17", "1200", "3400", "2", "3", "4", "5",
                           "6", "7",  "A5h",  "1",    "0", "3", "0"};
    SegmentListCells none{"2", "---", "", "", "", "", "", "", "", "", "", "", "", "", ""};
    const std::vector<SegmentListCells> rows = {shown, none, shown, shown};
    GiveSegmentCells(e, rows, 3);  // the fourth list row lies beyond the usable rows
    const CANL_TAB& r1 = *e.Row(1);
    EXPECT_EQ(r1.posPkt, 17);
    EXPECT_EQ(r1.begin, 1200u);
    EXPECT_EQ(r1.end, 3400u);
    EXPECT_EQ(r1.flags, 0xA5);  // the flags cell is hexadecimal
    EXPECT_EQ(r1.Vd, 7);
    EXPECT_EQ(r1.N1, 3);
    EXPECT_EQ(r1.segment, 1);  // segment numbers are not the cells'
    const CANL_TAB& r2 = *e.Row(2);
    EXPECT_EQ(r2.posPkt, 0);
    EXPECT_EQ(r2.begin, 0u);
    EXPECT_EQ(r2.flags, 0);
    EXPECT_EQ(r2.N1, 0);
    EXPECT_EQ(e.Row(3)->posPkt, 17);
    EXPECT_EQ(e.Row(4)->posPkt, 104);
}

TEST(SegmentTextRows, RecordsFromTheViewRows) {
    const std::string longText(120, 'x');
    const SegmentListRow rows[] = {
        {"17", "1200", "3400", "Weiche 3"},
        {"---", "", "", "ignored"},
        {"9999", " 5", "-7", longText},
        {"17", "1", "2", "second with 17"},
        {"", "", "", ""},
    };
    CAnlTabSegmTextObj set(4);
    set.Put({"old", 55, 1, 0, 0});
    RebuildSegmentTexts(set, rows);
    ASSERT_EQ(set.Records().size(), 4u);
    EXPECT_EQ(set.Records()[0], (CSegmentTextRecord{"Weiche 3", 17, 1, 1200, 3400}));
    EXPECT_EQ(set.Records()[1], (CSegmentTextRecord{" - ", -2, 2, 0, 0}));
    EXPECT_EQ(set.Records()[2], (CSegmentTextRecord{longText.substr(0, 99), 9999, 3, 5, -7}));
    EXPECT_EQ(set.Records()[3], (CSegmentTextRecord{"", 0, 5, 0, 0}));
    EXPECT_EQ(set.TextOf(17), "Weiche 3");  // the first row with a position point wins
    EXPECT_EQ(set.TextOf(55), "");
}

TEST(SegmentTextRows, DocumentSetOnlyWhenTheDeviceHasOne) {
    LayoutProject p(3);
    const SegmentListRow rows[] = {{"12", "1", "2", "Bogen"}};
    auto m = p.doc.LockModel();
    RebuildSegmentTexts(m, 2, rows);
    EXPECT_EQ(m.segmentTexts().Find(2), nullptr);
    m.segmentTexts().Replace(std::make_unique<CAnlTabSegmTextObj>(2));
    RebuildSegmentTexts(m, 2, rows);
    EXPECT_EQ(m.segmentTexts().Find(2)->TextOf(12), "Bogen");
}

// A report's model shows the parameter table's values and warns alike, but the record stays.
TEST(LayoutEdit, ReportModelLeavesTheDeviceRecord) {
    for (const RecordAdoption adoption : {RecordAdoption::Keep, RecordAdoption::Adopt}) {
        LayoutProject p(2);
        auto m = p.doc.LockModel();
        CPARAM_TAB_VOK image = p.Param(m, 2);
        image.SetFirstIkbAddress(33);
        image.SetPowerModuleOffset(400);
        image.SetTypeCode(5);
        m.Vok(2)->typeCode = 0x4003;
        CAnlageTabelleEdit edit;
        BuildLayoutEdit(m, 2, edit, adoption);
        EXPECT_EQ(edit.param.firstIkbAddress, 33);
        EXPECT_EQ(edit.param.typeCode, 5);
        EXPECT_EQ(p.Lines().size(), 3u);
        const bool adopt = adoption == RecordAdoption::Adopt;
        EXPECT_EQ(m.Vok(2)->firstIkbAddress, adopt ? 33 : 0);
        EXPECT_EQ(m.Vok(2)->powerModuleOffset, adopt ? 400 : 0);
        EXPECT_EQ(m.Vok(2)->typeCode, adopt ? 0x4005 : 0x4003);
    }
}

}  // namespace
}  // namespace trovana
