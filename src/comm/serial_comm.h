#pragma once
// The communication thread: one per connection, one request in flight. It takes its orders from
// one FIFO queue, posts window messages through the UiPort and writes everything it learns into
// the project model under the model lock.

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "comm/comm_session.h"
#include "comm/device_link.h"
#include "comm/serial_io.h"
#include "comm/serial_port_name.h"
#include "comm/shared_state.h"
#include "comm/sync_progress.h"
#include "comm/thread_queue.h"
#include "comm/ui_port.h"
#include "model/console.h"
#include "model/document.h"

namespace trovana {

class PlantWatch;

// A vehicle state record posted for a simulated vehicle carries this as its first parameter and
// the entry as its second; the vehicle view's own records carry 0 and the view.
inline constexpr int64_t kSimulatedVehicleState = 1;

struct CommConfig {
    // Logical serial port name or device path, filled from the settings before the start;
    // empty: "COM1". The thread never reads the settings itself.
    std::string serialPort;
    SerialPortMap portMap;
    // Local address for the UDP socket; empty: the address that routes to the devices.
    std::string udpBindAddress;
    // false: replies are taken from any port of the device's address (setting
    // "UdpCheckSourcePort=0").
    bool udpCheckSourcePort = true;
    // A UDP socket that cannot be opened ends the connection at once, as a serial port that
    // cannot be opened does (trovana-cli). Otherwise the connection goes on without it and
    // every send fails, as the desktop program has always done.
    bool udpOpenFailureEnds = false;
    SerialTiming serialTiming;
    // The pacing of every device over UDP; its pause after a reply also on a serial line.
    LinkTiming timing;
    // Side reads only: no polling and no table jobs, so that nothing of the project changes
    // while a device's tables are read for a comparison (trovana-cli diff).
    bool sideReadsOnly = false;
    SyncReportObserver onReport;
    // Told of each step of a synchronisation run.
    SyncProgressObserver onProgress;
    // UDP only: these devices are kept in step all at once, each at the pacing of one, instead
    // of the loop over the selected device (empty: the loop).
    std::vector<uint8_t> keepInStep;
    // Where a look at the whole plant puts what it finds; null: no such look.
    PlantWatch* plant = nullptr;
    // A UDP connection over another transport and clock than its socket and the real clock
    // (tests). The link carries the loop's, the run's and the side read's exchanges, the
    // datagrams the parallel work, and the clock takes every wait of the thread. With a link or
    // datagrams given no socket is opened; what is not given stays the socket's or the real
    // clock's. The plant sweep always uses the socket.
    struct Transport {
        LinkIo* link = nullptr;
        DatagramLink* datagrams = nullptr;
        ThreadClock* clock = nullptr;
    };
    Transport udpTransport;
};

class CSerialComm {
  public:
    CSerialComm(CTrovana3Doc& doc, SharedState& shared, UiPort* ui, Console* console);
    ~CSerialComm();
    CSerialComm(const CSerialComm&) = delete;
    CSerialComm& operator=(const CSerialComm&) = delete;

    void SetConfig(CommConfig config);
    // Starts the thread of a serial (0x464) or UDP (0x470) connection. false while the thread
    // of an earlier connection still exists (stop it first).
    bool Start(bool udp);
    // Any other thread message (0x466 .. 0x480); dropped when no thread runs.
    void Post(ThreadMessage message);
    // The stop (0x465 / 0x472) and the join: the STOP line of the log, closing the transport,
    // "Communication Stopped" (when printStopped) and 0x46C, in this order. Returns at once
    // when no thread exists.
    void Stop(bool printStopped = true);
    // The thread exists (it may have ended by itself after a failed open: Stop() joins it).
    bool Exists() const { return thread_.joinable(); }
    // The thread is still working (not yet at its end).
    bool Running() const { return running_.load(); }
    bool Udp() const { return udp_.load(); }
    // Requests sent since the start of the connection.
    uint64_t RequestsSent() const { return requests_.load(); }

  private:
    class Worker;

    CTrovana3Doc& doc_;
    SharedState& shared_;
    UiPort* ui_;
    Console* console_;
    CommConfig config_;
    ThreadQueue queue_;
    std::atomic<bool> quit_{false};
    std::atomic<bool> printStopped_{true};
    std::atomic<bool> running_{false};
    std::atomic<bool> udp_{false};
    std::atomic<uint64_t> requests_{0};
    std::thread thread_;
};

}  // namespace trovana
