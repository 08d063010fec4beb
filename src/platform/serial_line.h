#pragma once
// One opened serial line: the operations the serial transport needs, behind an interface so that
// tests can record the order in which settings and bytes reach the line.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace trovana::platform {

using SteadyTime = std::chrono::steady_clock::time_point;

enum class LineParity : uint8_t { Odd, Even, Mark, Space };

struct LineRead {
    size_t count = 0;     // bytes that arrived
    bool failed = false;  // the line reported an error, or the stop flag was set
};

class SerialLine {
  public:
    virtual ~SerialLine() = default;
    // Applies the parity at once (the caller has waited for the bytes before it).
    virtual bool SetParity(LineParity parity) = 0;
    // Writes every byte or gives up at the deadline.
    virtual bool Write(std::span<const uint8_t> bytes, SteadyTime deadline) = 0;
    // Waits until the driver holds no byte still to be sent; false at the deadline.
    virtual bool WaitSent(SteadyTime deadline) = 0;
    // Reads up to buffer.size() bytes until the deadline; once a byte has arrived, a pause of
    // more than `interval` between bytes also ends the read. The stop flag is checked between
    // bytes.
    virtual LineRead Read(std::span<uint8_t> buffer, SteadyTime deadline,
                          std::chrono::milliseconds interval, const std::atomic<bool>* stop) = 0;
    // Discards what is queued in both directions.
    virtual void Purge() = 0;
};

enum class SerialOpenError : uint8_t {
    None,
    NotFound,
    PermissionDenied,
    Busy,
    NotATerminal,
    ConfigureFailed,
    Other
};

struct SerialOpenResult {
    std::unique_ptr<SerialLine> line;  // null on failure; the descriptor is then closed
    SerialOpenError error = SerialOpenError::None;
    std::string message;             // what went wrong and what to do
    std::vector<std::string> notes;  // remarks on an opened line (latency timer, RS-485)
};

// Opens a serial device exclusively at 28800 baud, 8 data bits, 2 stop bits, raw, odd parity,
// DTR on, RS-485 direction control by the driver where it offers it.
SerialOpenResult OpenSerialLine(const std::string& devicePath);

// The message for an open failure of `devicePath` with errno `error`.
std::string SerialOpenMessage(SerialOpenError kind, const std::string& devicePath, int error);

}  // namespace trovana::platform
