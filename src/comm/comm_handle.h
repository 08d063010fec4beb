#pragma once
// The user interface's handle on the communication thread: start it for a connection, post
// whole thread messages into its queue, stop and join it. The operator session owns one; tests
// plug in a recording one.

#include <functional>
#include <memory>
#include <string>

#include "comm/serial_comm.h"
#include "comm/sync_progress.h"
#include "comm/thread_queue.h"

namespace trovana {

class CTrovana3Doc;

struct ConnectionRequest {
    bool udp = false;
    // Logical serial port name ("COM1") or a device path; used for a serial connection.
    std::string serialPort;
    // Told of every synchronisation report of the selected device, on the thread.
    SyncReportObserver onReport;
    // Told of the synchronisation run's progress, on the thread.
    SyncProgressObserver onProgress;
    PlantWatch* plant = nullptr;
};

class CommHandle {
  public:
    virtual ~CommHandle() = default;
    // Starts the thread for the connection; it reports through `ui`. Called only while no
    // thread runs. False when nothing was started (the reason is on the console then).
    [[nodiscard]] virtual bool Start(CTrovana3Doc& doc, UiPort& ui,
                                     const ConnectionRequest& request) = 0;
    // Asks the running thread to end and waits until it has (every wait inside it is bounded).
    virtual void Stop() = 0;
    virtual bool Running() const = 0;
    // Any thread message, its bytes included; dropped when no thread runs.
    virtual void Post(ThreadMessage message) = 0;
};

// The real thread. `config` is asked at every start, since the serial port map and the UDP bind
// address are settings the user may change between connections.
class ThreadCommHandle final : public CommHandle {
  public:
    using ConfigSource = std::function<CommConfig()>;
    ThreadCommHandle(SharedState& shared, Console& console, ConfigSource config);
    ~ThreadCommHandle() override;

    [[nodiscard]] bool Start(CTrovana3Doc& doc, UiPort& ui,
                             const ConnectionRequest& request) override;
    void Stop() override;
    bool Running() const override;
    void Post(ThreadMessage message) override;
    // Requests sent since the connection started (0 without one).
    uint64_t RequestsSent() const { return comm_ ? comm_->RequestsSent() : 0; }

  private:
    SharedState& shared_;
    Console& console_;
    ConfigSource config_;
    std::unique_ptr<CSerialComm> comm_;
};

}  // namespace trovana
