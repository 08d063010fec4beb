#pragma once
// What is known of every device of the plant: whether it answered, whether its tables are in
// step and which differ, and when that was learnt. The rows are filled by a sweep of the plant
// on the communication thread and follow what the thread learns anyway: the selected device's
// synchronisation reports and the steps of a synchronisation run. Read from any thread.

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "comm/plant_sweep.h"
#include "comm/sync_progress.h"
#include "comm/sync_standing.h"

namespace trovana {

enum class PlantSeen : uint8_t { NotChecked, Online, Offline };

struct PlantRow {
    unsigned device = 0;
    PlantSeen seen = PlantSeen::NotChecked;
    // Answered, but its checksums could not be read.
    bool unreadable = false;
    // Whether the tables were judged (an OFFLINE device keeps what was judged before).
    bool judged = false;
    DeviceStanding standing;
    std::chrono::system_clock::time_point checked{};
};

struct PlantSweepState {
    bool running = false;
    size_t done = 0;
    size_t total = 0;
    bool stopped = false;  // the last sweep ended by a stop
};

class PlantWatch {
  public:
    // --- the sweep, on the communication thread -----------------------------------------
    void SweepStarted(size_t total);
    void Swept(const SweptDevice& device);
    void SweepEnded(bool stopped);
    // --- what the thread learns anyway ---------------------------------------------------
    // A synchronisation test of the device: it answered, its tables stand so.
    void Judged(const DeviceStanding& standing);
    // A step of a synchronisation run. A run that ends unstopped has written every table the
    // judgement found differing on the devices it reached: those it did not name as left
    // differing are in step.
    void Progress(const SyncProgress& progress);

    // A copy of the device's row; a device never seen is not yet checked.
    PlantRow Row(unsigned device) const;
    PlantSweepState Sweep() const;
    // Counts every change: a reader refreshes when it moved.
    uint64_t Version() const;

  private:
    PlantRow& At(unsigned device);
    void Offline(unsigned device);

    mutable std::mutex mutex_;
    std::map<unsigned, PlantRow> rows_;
    PlantSweepState sweep_;
    // The devices the synchronisation run under way has told of.
    std::vector<unsigned> run_;
    uint64_t version_ = 0;
};

// A differing table as the plant lists name it: "22", a vehicle-type table "29 tr.[2]".
std::string DifferingTableName(const DifferingTable& table);

// The project's devices swept on the thread's open socket or line, each row told as the
// device is done. The regular work for the selected device waits meanwhile.
struct PlantWatchRun {
    PlantWatch& watch;
    const SharedState& shared;
    std::vector<uint8_t> devices;
};
void SweepIntoWatch(PlantWatchRun& run, PlantSweepContext* udp, SerialSweepContext* serial);

// The devices of the project, lowest to highest.
std::vector<uint8_t> PlantDevices(CTrovana3Doc& doc);

}  // namespace trovana
