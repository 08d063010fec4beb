#pragma once
// The serial transport: one RS-485 line, the address byte marked by its parity bit.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "comm/serial_port_name.h"
#include "comm/telegram.h"
#include "model/console.h"
#include "platform/serial_line.h"

namespace trovana {

struct SerialTiming {
    // The pauses before the address byte, between it and the frame, and after the frame.
    std::chrono::microseconds pause{1000};
    // Floor for a byte to leave the wire after the write started (12 bits at 28800 baud):
    // USB adapters report an empty queue while their chip still sends.
    std::chrono::microseconds byteTime{417};
    std::chrono::milliseconds sendWait{1000};
    std::chrono::milliseconds readTotal{350};
    std::chrono::milliseconds readInterval{20};
    std::chrono::milliseconds replyWait{600};
};

class CSerialIO {
  public:
    enum Result : int { kReplyOk = 0, kReplyBad = 1, kReplyTimeout = 2 };

    CSerialIO();
    virtual ~CSerialIO();

    // Opens the port by its logical name (see ResolveSerialPortName). On failure nothing stays
    // open and OpenError() says why and what to do; the remarks on an opened line (latency
    // timer, RS-485 direction) go to the console.
    bool Open(const std::string& portName, const SerialPortMap& map = {},
              Console* console = nullptr);
    // Uses a line opened elsewhere (tests, the simulator's own side).
    void Attach(std::unique_ptr<platform::SerialLine> line);
    bool IsOpen() const { return line_ != nullptr; }
    void Close();
    const std::string& OpenError() const { return openError_; }
    platform::SerialOpenError OpenErrorKind() const { return openErrorKind_; }
    const std::string& DevicePath() const { return devicePath_; }

    // Checked between bytes: a set flag ends a send or receive at once.
    void SetStopFlag(const std::atomic<bool>* stop) { stop_ = stop; }
    void SetTiming(const SerialTiming& timing) { timing_ = timing; }

    // The address byte with the protocol's address parity once the line is quiet, then the frame
    // with the frame parity, then the wait for the transmitter. Returns 1 (the result is not
    // used).
    int SendRequest(const CTelegram& telegram, uint8_t protocol);
    // kReplyOk for a whole reply with a matching checksum and its end byte (the line is then
    // purged), kReplyBad for a checksum mismatch, a missing end byte, a short read or a length
    // byte outside 4..254, kReplyTimeout when
    // nothing came within the wait. Only a good reply changes the reply half of the buffer.
    int ReceiveReply(CTelegram& telegram);

  private:
    // 0 exactly count bytes, 1 fewer or failed, 2 none within the wait.
    int Read(uint8_t* bytes, size_t count, platform::SteadyTime deadline);
    void Pause() const;

    std::unique_ptr<platform::SerialLine> line_;
    std::string devicePath_;
    std::string openError_;
    platform::SerialOpenError openErrorKind_ = platform::SerialOpenError::None;
    const std::atomic<bool>* stop_ = nullptr;
    SerialTiming timing_;
};

}  // namespace trovana
