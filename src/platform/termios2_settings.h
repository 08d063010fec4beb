#pragma once
// Line settings in the kernel's termios2 form, built without the C library's termios header
// (the two cannot be included together).

#include <array>
#include <cstdint>

#include "platform/serial_line.h"

namespace trovana::platform {

inline constexpr uint32_t kLineBaud = 28800;

// Mirror of struct termios2.
struct LineSettings {
    uint32_t iflag = 0;
    uint32_t oflag = 0;
    uint32_t cflag = 0;
    uint32_t lflag = 0;
    uint8_t line = 0;
    std::array<uint8_t, 19> cc{};
    uint32_t ispeed = 0;
    uint32_t ospeed = 0;
};

// The settings of an opened port from the ones it had: raw bytes, 8 data bits, 2 stop bits,
// receiver on, modem lines ignored, no flow control, 28800 baud in both directions, reads that
// return at once (VMIN = VTIME = 0), no parity check on input, and the given parity.
LineSettings BuildLineSettings(const LineSettings& current, LineParity parity);
// Only the parity bits changed.
LineSettings WithParity(const LineSettings& settings, LineParity parity);

bool ReadLineSettings(int fd, LineSettings& settings);
// Applies at once (no drain, no flush).
bool WriteLineSettings(int fd, const LineSettings& settings);

}  // namespace trovana::platform
