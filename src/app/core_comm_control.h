#pragma once
// The main window's handle on the core's communication thread.

#include <functional>
#include <memory>

#include "app/comm_control.h"
#include "comm/serial_comm.h"

namespace trovana {

class CoreCommControl final : public CommControl {
  public:
    // `config` is asked at every start (the serial port map and the UDP bind address are
    // settings the user may change between connections).
    CoreCommControl(SharedState& shared, Console& console, std::function<CommConfig()> config);
    ~CoreCommControl() override;

    bool StartSerial(CTrovana3Doc& doc, UiPort& ui) override { return Start(doc, ui, false); }
    bool StartUdp(CTrovana3Doc& doc, UiPort& ui) override { return Start(doc, ui, true); }
    void Stop() override;
    bool Running() const override;
    void Post(Msg id, int64_t first, int64_t second) override;

  private:
    bool Start(CTrovana3Doc& doc, UiPort& ui, bool udp);

    SharedState& shared_;
    Console& console_;
    std::function<CommConfig()> config_;
    std::unique_ptr<CSerialComm> comm_;
};

}  // namespace trovana
