#pragma once
// The main window's handle on the communication thread. The thread itself (its loop, transports
// and jobs) lives in the core; an implementation of this interface starts it, posts into its
// message queue and ends it. While no implementation is plugged in, the commands that need the
// thread stay disabled.

#include <cstdint>

#include "model/ui_port.h"

namespace trovana {

class CTrovana3Doc;

class CommControl {
  public:
    virtual ~CommControl() = default;
    // Start the thread for a serial connection (the document's serial port) or a UDP
    // connection (the project's IKB address list and UDP port); it reports to the main window
    // through `ui` and shares the program-wide values given to the implementation. Called only
    // while no thread runs. False when nothing was started; the implementation has put the
    // reason on the console then.
    virtual bool StartSerial(CTrovana3Doc& doc, UiPort& ui) = 0;
    virtual bool StartUdp(CTrovana3Doc& doc, UiPort& ui) = 0;
    // Ask the running thread to end and wait until it has (every wait inside it is bounded).
    // Nothing happens when none runs.
    virtual void Stop() = 0;
    virtual bool Running() const = 0;
    // Post a thread message (0x466, 0x467, 0x469, 0x47F, 0x480 ...); dropped when none runs.
    virtual void Post(Msg id, int64_t first, int64_t second) = 0;
};

}  // namespace trovana
