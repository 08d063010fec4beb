// Renumbering of segment references when the layout view deletes or inserts a row.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "layout_fixture.h"
#include "model/layout_edit.h"

namespace trovana {
namespace {

using ::testing::ElementsAre;
using testing::LayoutProject;

class RenumberTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (int s = 1; s <= 10; ++s)
            edit().rows[static_cast<size_t>(s)].segment = 1;
    }
    CAnlageTabelleEdit& edit() { return p.doc.layoutEdit; }
    void Links(int row, uint8_t p1, uint8_t p2, uint8_t n1, uint8_t n2) {
        CANL_TAB& r = edit().rows[static_cast<size_t>(row)];
        r.P1 = p1;
        r.P2 = p2;
        r.N1 = n1;
        r.N2 = n2;
    }
    std::vector<uint8_t> LinksOf(int row) {
        const CANL_TAB& r = edit().rows[static_cast<size_t>(row)];
        return {r.P1, r.P2, r.N1, r.N2};
    }
    // Device 2's coupling 3 points back at device 1, segment 7.
    void NeighbourPointsAt(uint8_t segment) {
        p.Param(2).SetCoupling(3, {12, 4, 1, segment});
        edit().param.couplings[0] = {11, 7, 2, 4};
    }
    LayoutProject p{3};
};

TEST_F(RenumberTest, DeletingSegment5RenumbersEveryReference) {
    Links(3, 5, 6, 99, 0);
    Links(4, 4, 0, 5, 7);
    edit().param.modules[0].segment = 6;
    edit().param.modules[6].segment = 5;
    edit().param.modules[7].segment = 4;
    edit().param.couplings[1].localSegment = 5;
    edit().param.couplings[2].localSegment = 8;

    EXPECT_EQ(DeleteSegment(p.doc, 5, 1, false), 1);
    EXPECT_THAT(LinksOf(3), ElementsAre(99, 5, 98, 0));
    EXPECT_THAT(LinksOf(4), ElementsAre(4, 0, 99, 6));
    EXPECT_EQ(edit().param.modules[0].segment, 5);
    EXPECT_EQ(edit().param.modules[6].segment, 99);
    EXPECT_EQ(edit().param.modules[7].segment, 4);
    EXPECT_EQ(edit().param.couplings[1].localSegment, 99);
    EXPECT_EQ(edit().param.couplings[2].localSegment, 7);
    EXPECT_THAT(p.Lines(),
                ElementsAre("Warning: IKB-Kopplung 2 LocalSegment 5 Deleted: Set to 99",
                            "Warning: Leistungsmodul 7 LocalSegment 5 Deleted: Set to 99",
                            "Warning: Segment 3 Prev1 Deleted: Set to 99",
                            "Warning: Segment 4 Next1 Deleted: Set to 99"));
    // The segment numbers moved up by one row with the rows.
    EXPECT_EQ(edit().rows[9].segment, 1);
    EXPECT_EQ(edit().rows[10].segment, 0);
}

TEST_F(RenumberTest, DeletingAnEmptyRowOnlyMovesTheSegmentNumbers) {
    edit().rows[5].segment = 0;
    Links(3, 6, 0, 0, 0);
    EXPECT_EQ(DeleteSegment(p.doc, 5, 1, true), 0);
    EXPECT_EQ(edit().rows[5].segment, 1);
    EXPECT_THAT(LinksOf(3), ElementsAre(6, 0, 0, 0));
    EXPECT_TRUE(p.Lines().empty());
}

TEST_F(RenumberTest, InsertingShiftsReferencesAtAndAboveTheRow) {
    edit().rows[5].segment = 0;
    Links(3, 5, 4, 99, 0);
    edit().param.modules[2].segment = 5;
    edit().param.couplings[4].localSegment = 4;
    edit().param.couplings[5].localSegment = 6;
    EXPECT_EQ(InsertSegment(p.doc, 5, 1, false), 0);  // only a neighbour update counts
    EXPECT_EQ(edit().rows[5].segment, 1);
    EXPECT_THAT(LinksOf(3), ElementsAre(6, 4, 100, 0));
    EXPECT_EQ(edit().param.modules[2].segment, 6);
    EXPECT_EQ(edit().param.couplings[4].localSegment, 4);
    EXPECT_EQ(edit().param.couplings[5].localSegment, 7);
}

TEST_F(RenumberTest, NeighbourFollowsWithoutChecksumAndMarksTheProjectModified) {
    p.doc.RecalcPcCrc(0, true);
    const uint16_t crcBefore = p.doc.Table(0, 2, 0)->pcCrc;
    NeighbourPointsAt(7);
    EXPECT_EQ(DeleteSegment(p.doc, 5, 1, true), 1);
    EXPECT_EQ(p.Param(2).Coupling(3).neighbourSegment, 6);
    EXPECT_TRUE(p.doc.IsModified());
    EXPECT_EQ(p.doc.Table(0, 2, 0)->pcCrc, crcBefore);

    EXPECT_EQ(InsertSegment(p.doc, 2, 1, true), 1);
    EXPECT_EQ(edit().param.couplings[0].localSegment, 7);
    EXPECT_EQ(p.Param(2).Coupling(3).neighbourSegment, 7);

    // Without the update flag the neighbour stays.
    EXPECT_EQ(InsertSegment(p.doc, 2, 1, false), 0);
    EXPECT_EQ(p.Param(2).Coupling(3).neighbourSegment, 7);
    EXPECT_TRUE(p.ui.boxes.empty());
}

TEST_F(RenumberTest, NeighbourWithoutUsableTableGivesAMessageBox) {
    struct Case {
        uint8_t neighbour;
        int length;  // -1: leave the table as it is
    };
    for (const Case c : {Case{76, -1}, Case{2, 100}, Case{2, 0}}) {
        LayoutProject q(3);
        q.doc.layoutEdit.rows[3].segment = 1;
        q.doc.layoutEdit.param.couplings[0] = {11, 7, c.neighbour, 4};
        if (c.length >= 0) q.doc.Table(0, 2, 0)->SetTableLength(c.length, kClassPlain);
        EXPECT_EQ(InsertSegment(q.doc, 3, 1, true), 0);
        EXPECT_THAT(q.ui.boxes, ElementsAre("IKB-Kopplung Error: Seg 7 -> Vok:" +
                                            std::to_string(c.neighbour) + " Seg: 4"));
        EXPECT_EQ(DeleteSegment(q.doc, 3, 1, true), 1);
        EXPECT_EQ(q.ui.boxes.size(), 2u);
        EXPECT_FALSE(q.doc.IsModified());
    }
}

TEST_F(RenumberTest, RowsOutsideTheModelAreRefused) {
    EXPECT_EQ(DeleteSegment(p.doc, 0, 1, true), 0);
    EXPECT_EQ(DeleteSegment(p.doc, 91, 1, true), 0);
    EXPECT_EQ(InsertSegment(p.doc, 200, 1, true), 0);
    EXPECT_EQ(InsertSegment(p.doc, -3, 1, true), 0);
}

}  // namespace
}  // namespace trovana
