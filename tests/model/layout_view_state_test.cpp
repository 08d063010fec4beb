// The layout view's change state: unapplied edits kept through a refill from the device and
// through a cancelled apply.
#include "model/layout_view_state.h"

#include <gtest/gtest.h>

namespace trovana {
namespace {

TEST(LayoutViewState, FlagsThroughFillsAndStructureChanges) {
    LayoutViewState s;
    EXPECT_FALSE(s.HasUnappliedChanges());
    s.MarkModified(LayoutPart::ValueFields);
    s.MarkModified(LayoutPart::Couplings);
    EXPECT_TRUE(s.HasUnappliedChanges());
    s.Filled();  // the value-field flag survives a fill
    EXPECT_FALSE(s.Modified(LayoutPart::Couplings));
    EXPECT_TRUE(s.HasUnappliedChanges());

    LayoutViewState rows;
    rows.MarkStructureChanged();
    EXPECT_TRUE(rows.StructureChanged());
    EXPECT_TRUE(rows.Modified(LayoutPart::Segments));
    rows.Filled();
    EXPECT_TRUE(rows.StructureChanged());  // the layout lock stays until apply or discard
    EXPECT_FALSE(rows.Settled());
    EXPECT_FALSE(rows.StructureChanged());
}

// A parameter table received while edits are unapplied refills only after they settled.
TEST(LayoutViewState, RefillFromTheDeviceWaitsForUnappliedEdits) {
    LayoutViewState s;
    EXPECT_TRUE(s.RequestRefill());
    s.MarkModified(LayoutPart::PowerModules);
    EXPECT_FALSE(s.RequestRefill());
    EXPECT_FALSE(s.RequestRefill());
    EXPECT_TRUE(s.HasUnappliedChanges());  // nothing dropped
    EXPECT_TRUE(s.Settled());              // the held refill is due once
    EXPECT_FALSE(s.Settled());
    EXPECT_TRUE(s.RequestRefill());
}

// "Abbrechen" on the test findings keeps the edits marked, and the lock with them.
TEST(LayoutViewState, CancelledApplyRestoresEveryFlag) {
    LayoutViewState s;
    s.MarkStructureChanged();
    s.MarkModified(LayoutPart::ValueFields);
    const LayoutViewState::Flags before = s.BeginApply();
    EXPECT_FALSE(s.HasUnappliedChanges());
    EXPECT_FALSE(s.StructureChanged());
    s.RestoreAfterCancel(before);
    EXPECT_TRUE(s.Modified(LayoutPart::Segments));
    EXPECT_TRUE(s.Modified(LayoutPart::ValueFields));
    EXPECT_FALSE(s.Modified(LayoutPart::Couplings));
    EXPECT_TRUE(s.StructureChanged());
    EXPECT_FALSE(s.RequestRefill());
}

}  // namespace
}  // namespace trovana
