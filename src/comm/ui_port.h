#pragma once
// Messages between the user interface and the communication thread, by their historic numbers.

#include <cstdint>
#include <optional>
#include <vector>

namespace trovana {

enum class Msg : uint16_t {
    StartSerial = 0x464,
    EndSerial = 0x465,
    DeviceSelected = 0x466,
    LogOn = 0x467,
    LogOff = 0x469,
    SimAdd = 0x46A,
    SimRemove = 0x46B,
    ConnectionDown = 0x46C,
    PortOpen = 0x46D,
    Refresh = 0x46E,
    SimUpdate = 0x46F,
    StartUdp = 0x470,
    EndUdp = 0x472,
    VehicleViewOff = 0x474,
    VehicleViewByNumber = 0x475,
    VehicleViewByIndex = 0x476,
    VehicleState = 0x477,
    IkbViewOn = 0x478,
    IkbState = 0x479,
    IkbViewOff = 0x47A,
    ModuleViewOn = 0x47B,
    ModuleState = 0x47C,
    ModuleViewOff = 0x47D,
    SyncRun = 0x47F,
    SyncStop = 0x480,
    ExternalCommand1 = 0x482,
    ExternalCommand2 = 0x483,
    // Reading a device's tables into a side copy, and its replies (one per table, then the end).
    SideRead = 0x490,
    SideReadTable = 0x491,
    SideReadDone = 0x492,
    // The thread began its loop again (a device selected, a restart, the end of a run) and with
    // it switched the simulation off: the simulated vehicles are no longer sent.
    SimulationOff = 0x493,
    // Every device of the plant looked at (the regular work waits), and that look stopped.
    PlantSweep = 0x494,
    PlantSweepStop = 0x495,
    // The thread changed the connection status (first: the status now); the shell reads it.
    StatusChanged = 0x496,
};

// First parameter of Msg::Refresh; the second names the device it is about.
inline constexpr int kRefreshRebuildLayout = 6;
inline constexpr int kRefreshViews = 2;
// The device reported checksums that differ from those held.
inline constexpr int kRefreshDeviceChecksums = 8;
// With kRefreshRebuildLayout: layout data of the device arrived (its parameter table or a layout
// block), not only the routine rebuild under the upload release.
inline constexpr int kRefreshLayoutArrived = 16;

// What a refresh asks of the views showing one device.
enum class RefreshWhat : uint8_t {
    // The table views show new data.
    Views = kRefreshViews,
    // The device's parameter table arrived: its layout is to be built again, and the views
    // refresh.
    RebuildLayout = kRefreshRebuildLayout,
    // As RebuildLayout, after layout data of the device arrived.
    RebuildLayoutWithData = kRefreshRebuildLayout | kRefreshLayoutArrived,
    DeviceChecksums = kRefreshDeviceChecksums,
};

// A window message from the communication thread to the main window or a view. State records
// travel as copies (90, 28 or 14 bytes).
struct UiMessage {
    Msg id{};
    int64_t first = 0;
    int64_t second = 0;
    std::vector<uint8_t> record;
};

// A refresh of device `device`'s views, and the refresh read back from a message (nullopt for
// another message).
struct Refresh {
    unsigned device = 0;
    bool views = false;
    bool rebuildLayout = false;
    bool deviceChecksums = false;
    bool layoutArrived = false;
};
inline UiMessage RefreshMessage(RefreshWhat what, unsigned device) {
    return UiMessage{Msg::Refresh, static_cast<int64_t>(what), static_cast<int64_t>(device), {}};
}
inline std::optional<Refresh> RefreshFromMessage(const UiMessage& m) {
    if (m.id != Msg::Refresh || m.second < 0 || m.second > 255) return std::nullopt;
    return Refresh{static_cast<unsigned>(m.second), (m.first & kRefreshViews) != 0,
                   (m.first & 4) != 0, (m.first & kRefreshDeviceChecksums) != 0,
                   (m.first & kRefreshLayoutArrived) != 0};
}

// Posted from the communication thread; implementations queue to the user-interface thread and
// never call back into the thread synchronously.
class UiPort {
  public:
    virtual ~UiPort() = default;
    virtual void Post(UiMessage message) = 0;
};

}  // namespace trovana
