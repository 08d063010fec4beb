#pragma once
// The tables the devices hold, read for a backup: each chosen device answers the requests of
// the side read (comm/side_read.h) for its tables. Over UDP every device is read at once through
// the one socket, each at the pacing of one device, and replies are told apart by their sender,
// the device byte and the function; over the serial line the devices are read one after the
// other. Nothing is written to a device: the only switch a read makes, to a vehicle type, is put
// back as the side read puts it back.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "comm/device_link.h"
#include "comm/serial_io.h"
#include "comm/side_read.h"
#include "comm/udp_socket.h"
#include "model/ikb_addr_list.h"

namespace trovana {

struct BackedUpDevice {
    unsigned device = 0;
    // The device kept answering to the end; false once the connection counter ran out (the
    // tables not read by then are "stopped") or when it could not be reached at all.
    bool answered = false;
    // One reply per table asked, in the order asked.
    std::vector<SideReadReply> tables;
    size_t requests = 0;
    size_t ReadCount() const;
};

struct PlantBackupContext {
    CUDPSocket& socket;  // open
    const CIkbAddrList& addresses;
    uint16_t port = 0;  // the project's UDP port
    LinkTiming timing;
    // Asked between exchanges; false ends the backup (the tables not read are "stopped").
    std::function<bool()> goOn;
    std::atomic<uint64_t>* requests = nullptr;
};

// Reads the tables of every request at once over the context's socket; one entry per request,
// in the order given. Requests name each device once.
std::vector<BackedUpDevice> BackUpPlantUdp(PlantBackupContext& context,
                                           const std::vector<SideReadRequest>& requests);

struct SerialBackupContext {
    CSerialIO& serial;  // open; its reply wait is the bus's
    uint8_t protocol = 0;
    std::function<bool()> goOn;
    std::chrono::milliseconds afterReplyPause{2};
    std::atomic<uint64_t>* requests = nullptr;
};

// Reads the requests' tables over the serial line, one device after the other on the bus.
std::vector<BackedUpDevice> BackUpPlantSerial(SerialBackupContext& context,
                                              const std::vector<SideReadRequest>& requests);

}  // namespace trovana
