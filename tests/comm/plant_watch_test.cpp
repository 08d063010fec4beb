// The rows of the plant: what a sweep finds, and how a synchronisation run's steps and end
// change them.
#include <gtest/gtest.h>

#include "comm/plant_watch.h"

namespace trovana {
namespace {

DeviceStanding Differing(unsigned device, unsigned table) {
    DeviceStanding s;
    s.device = device;
    s.tables.push_back(DifferingTable{table, table, 0, false, TableStanding::Pending});
    return s;
}

SweptDevice Answered(unsigned device, DeviceStanding standing = {}) {
    SweptDevice d;
    d.device = device;
    d.online = true;
    d.standing = std::move(standing);
    d.standing.device = device;
    return d;
}

// Devices 1..4 swept: 1 in step, 2 differing in table 22, 3 silent, 4 unreadable.
void Sweep(PlantWatch& w) {
    w.SweepStarted(4);
    w.Swept(Answered(1));
    w.Swept(Answered(2, Differing(2, 22)));
    SweptDevice silent;
    silent.device = 3;
    w.Swept(silent);
    SweptDevice unreadable = Answered(4);
    unreadable.unreadable = true;
    w.Swept(unreadable);
    w.SweepEnded(false);
}

TEST(PlantWatchTest, ASweepGivesEachKindOfRowAndItsProgress) {
    PlantWatch w;
    EXPECT_EQ(w.Row(7).seen, PlantSeen::NotChecked);
    const uint64_t before = w.Version();
    w.SweepStarted(2);
    w.Swept(Answered(1));
    const PlantSweepState half = w.Sweep();
    EXPECT_TRUE(half.running);
    EXPECT_EQ(half.done, 1u);
    EXPECT_EQ(half.total, 2u);
    EXPECT_GT(w.Version(), before);
    w.SweepEnded(true);
    EXPECT_FALSE(w.Sweep().running);
    EXPECT_TRUE(w.Sweep().stopped);

    PlantWatch s;
    Sweep(s);
    EXPECT_EQ(s.Row(1).seen, PlantSeen::Online);
    EXPECT_TRUE(s.Row(1).standing.InStep());
    EXPECT_EQ(s.Row(2).standing.tables.size(), 1u);
    EXPECT_EQ(s.Row(3).seen, PlantSeen::Offline);
    EXPECT_EQ(s.Row(4).seen, PlantSeen::Online);
    EXPECT_FALSE(s.Row(4).judged);
}

TEST(PlantWatchTest, ARunsEndPutsTheDevicesItReachedInStepAndTheOthersAsItSays) {
    const struct {
        const char* name;
        bool stopped;
        std::vector<unsigned> notReached;
        std::vector<unsigned> notInStep;
        PlantSeen seen2;
        size_t differing2;
        PlantSeen seen3;
    } cases[] = {
        {"completed", false, {}, {}, PlantSeen::Online, 0, PlantSeen::Online},
        {"device 3 not reached", false, {3}, {}, PlantSeen::Online, 0, PlantSeen::Offline},
        {"device 2 left differing", false, {}, {2}, PlantSeen::Online, 1, PlantSeen::Online},
        {"stopped", true, {}, {}, PlantSeen::Online, 1, PlantSeen::Offline},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlantWatch w;
        Sweep(w);
        for (unsigned d : {2u, 3u}) {
            SyncProgress step;
            step.device = d;
            w.Progress(step);
        }
        SyncProgress end;
        end.finished = true;
        end.stopped = c.stopped;
        end.notReached = c.notReached;
        end.notInStep = c.notInStep;
        w.Progress(end);
        EXPECT_EQ(w.Row(2).seen, c.seen2);
        EXPECT_EQ(w.Row(2).standing.tables.size(), c.differing2);
        EXPECT_EQ(w.Row(3).seen, c.seen3);
        // A device outside the run keeps its row.
        EXPECT_TRUE(w.Row(1).standing.InStep());
        EXPECT_EQ(w.Row(4).judged, false);
    }
}

TEST(PlantWatchTest, AStandingOfARunsLaneOrAReportReplacesTheRow) {
    PlantWatch w;
    Sweep(w);
    SyncProgress lane;
    lane.device = 1;
    lane.standing = std::make_shared<const DeviceStanding>(Differing(1, 5));
    w.Progress(lane);
    EXPECT_EQ(w.Row(1).standing.tables.size(), 1u);
    w.Judged(Differing(3, 29));
    EXPECT_EQ(w.Row(3).seen, PlantSeen::Online);
    EXPECT_EQ(DifferingTableName(w.Row(3).standing.tables[0]), "29");
    DifferingTable typed{0, 29, 2, true, TableStanding::Pending};
    EXPECT_EQ(DifferingTableName(typed), "29 tr.[2]");
}

}  // namespace
}  // namespace trovana
