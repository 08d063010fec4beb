#pragma once
// The whole plant at a glance: each chosen device's table checksums read as the
// synchronisation test learns them (its checksum list, then the checksum lists of the
// vehicle-type tables), and every table judged by the one judgement of the synchronisation.
// No table data is read and nothing is written, neither to a device nor to the project: the
// sweep takes copies of the device records and of the tables' modes and checksums, and fills
// the copies. Over UDP every device is asked at once through the one socket, each at the pacing
// of one device; replies are told apart by their sender and the device byte, and a device that
// does not answer costs only its own time.

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "comm/device_link.h"
#include "comm/serial_io.h"
#include "comm/sync_standing.h"
#include "comm/udp_socket.h"
#include "model/document.h"

namespace trovana {

struct SweptDevice {
    unsigned device = 0;
    // Answered every request of the sweep.
    bool online = false;
    // Answered, but a checksum list did not come as asked after its tries.
    bool unreadable = false;
    // The tables not in step, judged as the synchronisation test judges them.
    DeviceStanding standing;
    size_t requests = 0;
};

struct PlantSweepContext {
    CTrovana3Doc& doc;
    CUDPSocket& socket;
    LinkTiming timing;
    SyncReleases releases;
    // Asked between exchanges; false ends the sweep: a device under way gets its own
    // selection back and is not reported as checked (the devices not done stay OFFLINE).
    std::function<bool()> goOn;
    std::atomic<uint64_t>* requests = nullptr;
    // Told of each device as soon as its sweep is done, judged as in the result.
    std::function<void(const SweptDevice&)> onDevice = nullptr;
};

// The requests of one device's sweep: the read of the checksum list the device has selected, a
// selection and a read for the checksum list and for the list of each vehicle-type table, and
// the device's own selection put back.
inline constexpr size_t kSweepRequests = 12;

// Sweeps the devices over the context's open socket; one entry per device, in the order given
// (a device named again is left out).
std::vector<SweptDevice> SweepPlantUdp(PlantSweepContext& context,
                                       const std::vector<uint8_t>& devices);

struct SerialSweepContext {
    CTrovana3Doc& doc;
    CSerialIO& serial;  // open; its reply wait is the bus's
    SyncReleases releases;
    std::function<bool()> goOn;
    std::chrono::milliseconds afterReplyPause{2};
    std::atomic<uint64_t>* requests = nullptr;
    std::function<void(const SweptDevice&)> onDevice = nullptr;
};

// Sweeps the devices over the serial line, one after the other on the bus.
std::vector<SweptDevice> SweepPlantSerial(SerialSweepContext& context,
                                          const std::vector<uint8_t>& devices);

}  // namespace trovana
