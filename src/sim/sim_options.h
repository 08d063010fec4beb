#pragma once
// The simulator's command line.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace trovana::sim {

inline constexpr uint16_t kDefaultPort = 10001;
// Device N answers on 127.0.0.(10 + N): the PC binds 127.0.0.1 to reach loopback devices, so
// no device may sit there at the same port.
inline constexpr const char* kDefaultAddressBase = "127.0.0.10";

struct Options {
    std::string project;                          // main project file to preload from
    std::optional<std::vector<uint8_t>> devices;  // --devices
    bool udp = false;
    bool serial = false;
    std::optional<uint16_t> port;          // --port (0: a free one); else the project's or 10001
    std::vector<uint32_t> keepFree;        // --keep-free: the port must be free there too
    uint32_t addressBase = 0;              // device N on addressBase + N (last octet)
    std::string control;                   // --control [ADDR:]PORT
    bool stdinCommands = false;            // --stdin
    double seconds = 0;                    // 0 = until ended
    bool verbose = false;                  // a line per request received
    std::optional<unsigned> positionBits;  // --position-bits; else the project's, or 18
    bool help = false;
};

// nullopt with `error` set for a command line that cannot be used.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);

// The address of device N for an address base ("127.0.0." = N itself, "127.0.0.10" = 10 + N).
std::optional<uint32_t> ParseAddressBase(const std::string& text);

const char* Usage();

}  // namespace trovana::sim
