/*
 * Checks the numbering that folds table, device and vehicle type into one catalogue number from 1
 * to 899, and the rules that depend on the count of layout blocks. Examples pin both directions at
 * the edges of the ranges, and a sweep over the numbers shows that they undo each other. The
 * resulting number, together with a block count, selects the table class; the last test derives
 * such a count from the project's tables.
 */
#include "model/catalogue.h"

#include <gtest/gtest.h>

#include "model/glob_prj.h"

namespace trovana {
namespace {

TEST(Catalogue, ForwardMappingExamples) {
    struct Case {
        unsigned t, d, f;
        uint16_t n;
    };
    // Table 0 takes 1 to 75 by device, tables 1 to 20 one number each (75 + 5 = 80), tables 21 to
    // 28 75 each, and tables 29 to 32 51 each: 696 + 3 * 51 + 50 = 899. A key out of range gives
    // 0, even where the part is otherwise ignored, as with vehicle type 51 for table 1.
    const Case cases[] = {
        {0, 0, 0, 0},     {21, 0, 0, 0},    {5, 17, 3, 80}, {5, 0, 0, 80},  {29, 4, 0, 696},
        {32, 0, 50, 899}, {28, 75, 0, 695}, {0, 1, 0, 1},   {0, 76, 0, 0},  {1, 0, 51, 0},
        {33, 1, 0, 0},    {21, 1, 0, 96},   {20, 0, 0, 95}, {0, 75, 9, 75},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CatalogueNumber(c.t, c.d, c.f), c.n) << c.t << "," << c.d << "," << c.f;
    }
}

TEST(Catalogue, ReverseMappingExamplesAndInvalid) {
    struct Case {
        unsigned n;
        uint8_t t, d, f;
    };
    const Case cases[] = {{96, 21, 1, 0},  {170, 21, 75, 0}, {171, 22, 1, 0}, {746, 29, 0, 50},
                          {747, 30, 0, 0}, {1, 0, 1, 0},     {95, 20, 0, 0}};
    for (const auto& c : cases) {
        // Filled with 9 so that a zero in the result must have been written by the call.
        uint8_t t = 9, d = 9, f = 9;
        EXPECT_EQ(SplitCatalogueNumber(c.n, t, d, f), 0) << c.n;
        EXPECT_EQ(t, c.t) << c.n;
        EXPECT_EQ(d, c.d) << c.n;
        EXPECT_EQ(f, c.f) << c.n;
    }
    for (unsigned bad : {0u, 900u, 65535u}) {
        uint8_t t = 9, d = 9, f = 9;
        EXPECT_EQ(SplitCatalogueNumber(bad, t, d, f), 0xFFFF);
        // The sum is taken as int and cannot wrap, so 0 means that all three were cleared.
        EXPECT_EQ(t + d + f, 0);
    }
}

TEST(Catalogue, RoundTripOverEveryNumber) {
    for (unsigned n = 1; n <= 899; ++n) {
        const CatalogueKey k = SplitCatalogueNumber(n);
        // Shared tables ignore the device and the vehicle type; per-device ones ignore the type.
        EXPECT_EQ(CatalogueNumber(k.table, k.device, k.vehicleType), n);
        EXPECT_EQ(CatalogueNumber(k.table, k.table >= 1 && k.table <= 20 ? 17 : k.device,
                                  k.table < 29 ? 7 : k.vehicleType),
                  n);
    }
}

TEST(Catalogue, TableClassFollowsLayoutBlockCount) {
    // Tables from 21 on count as layout while table - 20 is within the block count: 25 needs five
    // blocks, and 28 would need eight.
    const unsigned t25dev1 = CatalogueNumber(25, 1, 0);
    EXPECT_EQ(TableClassFor(t25dev1, 4), kClassDevicePlain);
    EXPECT_EQ(TableClassFor(t25dev1, 5), kClassLayout);
    EXPECT_EQ(TableClassFor(1, 4), kClassParam);
    EXPECT_EQ(TableClassFor(80, 4), kClassPlain);
    EXPECT_EQ(TableClassFor(CatalogueNumber(21, 75, 0), 4), kClassLayout);
    EXPECT_EQ(TableClassFor(CatalogueNumber(27, 3, 0), 7), kClassLayout);
    EXPECT_EQ(TableClassFor(CatalogueNumber(28, 3, 0), 7), kClassDevicePlain);
    EXPECT_EQ(TableClassFor(CatalogueNumber(30, 0, 4), 7), kClassPlain);
}

TEST(Catalogue, UsableSegmentsNeverPassTheEditModel) {
    EXPECT_EQ(UsableSegmentCount(4), 60);
    EXPECT_EQ(UsableSegmentCount(6), 90);
    // 15 segments per block would make 105; the limit holds it at 90.
    EXPECT_EQ(UsableSegmentCount(7), 90);
}

TEST(LayoutBlockCount, DerivedFromConsecutiveLayoutTables) {
    struct Case {
        uint8_t t25, t26, t27;
        uint8_t expected;
    };
    // Counting starts at 4 and adds one for each type 1 from table 25 on, ending at the first
    // other type: 1, 0, 1 gives 5, not 6.
    const Case cases[] = {{1, 0, 1, 5}, {0, 1, 1, 4}, {1, 1, 1, 7}, {1, 1, 0, 6}, {2, 2, 2, 4}};
    for (const auto& c : cases) {
        CGlobPrj g;
        g.tables[25].type = c.t25;
        g.tables[26].type = c.t26;
        g.tables[27].type = c.t27;
        EXPECT_EQ(g.LayoutBlockCount(), c.expected);
        EXPECT_EQ(g.layoutBlocks, c.expected);  // kept
        g.tables[25].type = 0;
        EXPECT_EQ(g.LayoutBlockCount(), c.expected);  // not derived again
    }
}

}  // namespace
}  // namespace trovana
