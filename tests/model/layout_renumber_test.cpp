// Renumbering of segment references when the layout view deletes or inserts a row.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "layout_fixture.h"
#include "model/layout_edit.h"

namespace trovana {
namespace {

using ::testing::ElementsAre;
using testing::LayoutProject;
using testing::LockProbingUi;

class RenumberTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto m = p.doc.LockModel();
        for (int s = 1; s <= 10; ++s)
            m.layoutEdit().rows[static_cast<size_t>(s)].segment = 1;
    }
    static void Links(ModelAccess& m, int row, uint8_t p1, uint8_t p2, uint8_t n1, uint8_t n2) {
        CANL_TAB& r = m.layoutEdit().rows[static_cast<size_t>(row)];
        r.P1 = p1;
        r.P2 = p2;
        r.N1 = n1;
        r.N2 = n2;
    }
    static std::vector<uint8_t> LinksOf(ModelAccess& m, int row) {
        const CANL_TAB& r = m.layoutEdit().rows[static_cast<size_t>(row)];
        return {r.P1, r.P2, r.N1, r.N2};
    }
    // Device 2's coupling 3 points back at device 1, segment 7.
    void NeighbourPointsAt(uint8_t segment) {
        auto m = p.doc.LockModel();
        p.Param(m, 2).SetCoupling(3, {12, 4, 1, segment});
        m.layoutEdit().param.couplings[0] = {11, 7, 2, 4};
    }
    uint8_t NeighbourSegment() {
        auto m = p.doc.LockModel();
        return p.Param(m, 2).Coupling(3).neighbourSegment;
    }
    LayoutProject p{3};
};

TEST_F(RenumberTest, DeletingSegment5RenumbersEveryReference) {
    {
        auto m = p.doc.LockModel();
        Links(m, 3, 5, 6, 99, 0);
        Links(m, 4, 4, 0, 5, 7);
        CPARAM_TAB& param = m.layoutEdit().param;
        param.modules[0].segment = 6;
        param.modules[6].segment = 5;
        param.modules[7].segment = 4;
        param.couplings[1].localSegment = 5;
        param.couplings[2].localSegment = 8;
    }

    EXPECT_EQ(DeleteSegment(p.doc, 5, 1, false), 1);
    auto m = p.doc.LockModel();
    const CPARAM_TAB& param = m.layoutEdit().param;
    EXPECT_THAT(LinksOf(m, 3), ElementsAre(99, 5, 98, 0));
    EXPECT_THAT(LinksOf(m, 4), ElementsAre(4, 0, 99, 6));
    EXPECT_EQ(param.modules[0].segment, 5);
    EXPECT_EQ(param.modules[6].segment, 99);
    EXPECT_EQ(param.modules[7].segment, 4);
    EXPECT_EQ(param.couplings[1].localSegment, 99);
    EXPECT_EQ(param.couplings[2].localSegment, 7);
    EXPECT_THAT(p.Lines(),
                ElementsAre("Warning: IKB-Kopplung 2 LocalSegment 5 Deleted: Set to 99",
                            "Warning: Leistungsmodul 7 LocalSegment 5 Deleted: Set to 99",
                            "Warning: Segment 3 Prev1 Deleted: Set to 99",
                            "Warning: Segment 4 Next1 Deleted: Set to 99"));
    // The segment numbers moved up by one row with the rows.
    EXPECT_EQ(m.layoutEdit().rows[9].segment, 1);
    EXPECT_EQ(m.layoutEdit().rows[10].segment, 0);
}

TEST_F(RenumberTest, DeletingAnEmptyRowOnlyMovesTheSegmentNumbers) {
    {
        auto m = p.doc.LockModel();
        m.layoutEdit().rows[5].segment = 0;
        Links(m, 3, 6, 0, 0, 0);
    }
    EXPECT_EQ(DeleteSegment(p.doc, 5, 1, true), 0);
    auto m = p.doc.LockModel();
    EXPECT_EQ(m.layoutEdit().rows[5].segment, 1);
    EXPECT_THAT(LinksOf(m, 3), ElementsAre(6, 0, 0, 0));
    EXPECT_TRUE(p.Lines().empty());
}

TEST_F(RenumberTest, InsertingShiftsReferencesAtAndAboveTheRow) {
    {
        auto m = p.doc.LockModel();
        m.layoutEdit().rows[5].segment = 0;
        Links(m, 3, 5, 4, 99, 0);
        m.layoutEdit().param.modules[2].segment = 5;
        m.layoutEdit().param.couplings[4].localSegment = 4;
        m.layoutEdit().param.couplings[5].localSegment = 6;
    }
    EXPECT_EQ(InsertSegment(p.doc, 5, 1, false), 0);  // only a neighbour update counts
    auto m = p.doc.LockModel();
    EXPECT_EQ(m.layoutEdit().rows[5].segment, 1);
    EXPECT_THAT(LinksOf(m, 3), ElementsAre(6, 4, 100, 0));
    EXPECT_EQ(m.layoutEdit().param.modules[2].segment, 6);
    EXPECT_EQ(m.layoutEdit().param.couplings[4].localSegment, 4);
    EXPECT_EQ(m.layoutEdit().param.couplings[5].localSegment, 7);
}

TEST_F(RenumberTest, NeighbourFollowsWithoutChecksumAndMarksTheProjectModified) {
    p.doc.RecalcPcCrc(0, true);
    const uint16_t crcBefore = testing::ParamChecksumNow(p.doc, 2);
    NeighbourPointsAt(7);
    EXPECT_EQ(DeleteSegment(p.doc, 5, 1, true), 1);
    EXPECT_EQ(NeighbourSegment(), 6);
    EXPECT_TRUE(p.doc.IsModified());
    {
        auto locked = p.doc.LockModel();
        EXPECT_EQ(locked.Table(0, 2, 0)->pcCrc, crcBefore);
    }

    EXPECT_EQ(InsertSegment(p.doc, 2, 1, true), 1);
    {
        auto locked = p.doc.LockModel();
        EXPECT_EQ(locked.layoutEdit().param.couplings[0].localSegment, 7);
    }
    EXPECT_EQ(NeighbourSegment(), 7);

    // Without the update flag the neighbour stays.
    EXPECT_EQ(InsertSegment(p.doc, 2, 1, false), 0);
    EXPECT_EQ(NeighbourSegment(), 7);
    EXPECT_TRUE(p.ui.boxes.empty());
}

// The boxes come after the lock is released.
TEST_F(RenumberTest, NeighbourWithoutUsableTableGivesAMessageBox) {
    struct Case {
        uint8_t neighbour;
        int length;  // -1: leave the table as it is
    };
    for (const Case c : {Case{76, -1}, Case{2, 100}, Case{2, 0}}) {
        LayoutProject q(3);
        {
            auto m = q.doc.LockModel();
            m.layoutEdit().rows[3].segment = 1;
            m.layoutEdit().param.couplings[0] = {11, 7, c.neighbour, 4};
            if (c.length >= 0) m.Table(0, 2, 0)->SetTableLength(c.length, kClassPlain);
        }
        LockProbingUi probe(q.doc, q.ui);
        q.doc.SetUserInterface(&probe);
        EXPECT_EQ(InsertSegment(q.doc, 3, 1, true), 0);
        EXPECT_THAT(q.ui.boxes, ElementsAre("IKB-Kopplung Error: Seg 7 -> Vok:" +
                                            std::to_string(c.neighbour) + " Seg: 4"));
        EXPECT_EQ(DeleteSegment(q.doc, 3, 1, true), 1);
        EXPECT_EQ(q.ui.boxes.size(), 2u);
        EXPECT_THAT(probe.lockFree, ElementsAre(true, true));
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
