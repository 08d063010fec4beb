#include "comm/plant_watch.h"

#include <algorithm>

#include "comm/operator_session.h"

namespace trovana {

namespace {
std::chrono::system_clock::time_point Now() {
    return std::chrono::system_clock::now();
}
}  // namespace

PlantRow& PlantWatch::At(unsigned device) {
    PlantRow& row = rows_[device];
    row.device = device;
    row.checked = Now();
    ++version_;
    return row;
}

void PlantWatch::Offline(unsigned device) {
    At(device).seen = PlantSeen::Offline;
}

void PlantWatch::SweepStarted(size_t total) {
    std::lock_guard lock(mutex_);
    sweep_ = PlantSweepState{true, 0, total, false};
    ++version_;
}

void PlantWatch::Swept(const SweptDevice& device) {
    std::lock_guard lock(mutex_);
    ++sweep_.done;
    if (!device.online) {
        Offline(device.device);
        return;
    }
    PlantRow& row = At(device.device);
    row.seen = PlantSeen::Online;
    row.unreadable = device.unreadable;
    row.judged = !device.unreadable;
    if (row.judged) row.standing = device.standing;
}

void PlantWatch::SweepEnded(bool stopped) {
    std::lock_guard lock(mutex_);
    sweep_.running = false;
    sweep_.stopped = stopped;
    ++version_;
}

void PlantWatch::Judged(const DeviceStanding& standing) {
    std::lock_guard lock(mutex_);
    PlantRow& row = At(standing.device);
    row.seen = PlantSeen::Online;
    row.unreadable = false;
    row.judged = true;
    row.standing = standing;
}

void PlantWatch::Progress(const SyncProgress& progress) {
    if (progress.standing) Judged(*progress.standing);
    std::lock_guard lock(mutex_);
    const auto named = [](const std::vector<unsigned>& list, unsigned d) {
        return std::find(list.begin(), list.end(), d) != list.end();
    };
    if (progress.device != 0 && !named(run_, progress.device)) run_.push_back(progress.device);
    if (progress.offline && progress.device != 0) Offline(progress.device);
    if (!progress.finished) return;
    for (unsigned d : progress.notReached)
        Offline(d);
    for (unsigned d : run_) {
        if (progress.stopped || named(progress.notReached, d)) continue;
        PlantRow& row = At(d);
        row.seen = PlantSeen::Online;
        if (named(progress.notInStep, d)) continue;
        row.unreadable = false;
        row.judged = true;
        row.standing = DeviceStanding{d, {}};
    }
    run_.clear();
}

PlantRow PlantWatch::Row(unsigned device) const {
    std::lock_guard lock(mutex_);
    const auto it = rows_.find(device);
    if (it != rows_.end()) return it->second;
    PlantRow row;
    row.device = device;
    return row;
}

PlantSweepState PlantWatch::Sweep() const {
    std::lock_guard lock(mutex_);
    return sweep_;
}

uint64_t PlantWatch::Version() const {
    std::lock_guard lock(mutex_);
    return version_;
}

std::string DifferingTableName(const DifferingTable& table) {
    std::string name = std::to_string(table.table);
    if (table.vehicleTypeTable) name += " tr.[" + std::to_string(table.vehicleType) + "]";
    return name;
}

void SweepIntoWatch(PlantWatchRun& run, PlantSweepContext* udp, SerialSweepContext* serial) {
    const SyncReleases releases{run.shared.downloadRelease.load(), run.shared.uploadRelease.load(),
                                run.shared.autosyncRelease.load()};
    run.watch.SweepStarted(run.devices.size());
    const auto tell = [&run](const SweptDevice& d) { run.watch.Swept(d); };
    if (udp) {
        udp->releases = releases;
        udp->onDevice = tell;
        (void)SweepPlantUdp(*udp, run.devices);
    } else if (serial) {
        serial->releases = releases;
        serial->onDevice = tell;
        (void)SweepPlantSerial(*serial, run.devices);
    }
    // Devices not done when it ended keep what was known of them.
    run.watch.SweepEnded(run.watch.Sweep().done < run.devices.size());
}

std::vector<uint8_t> PlantDevices(CTrovana3Doc& doc) {
    auto m = doc.LockModel();
    const DeviceRange range = ProjectDeviceRange(m);
    std::vector<uint8_t> devices;
    for (int d = std::max(range.lowest, 1); d <= range.highest; ++d)
        devices.push_back(static_cast<uint8_t>(d));
    return devices;
}

}  // namespace trovana
