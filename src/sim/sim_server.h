#pragma once
// The simulator's one loop: UDP sockets of the devices, the bus on a pseudo-terminal, control
// commands, replies held back for slow devices, and the signals that end it. It blocks in poll()
// while nothing is due.

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "sim/sim_plant.h"

namespace trovana::sim {

struct ServerSetup {
    std::vector<std::pair<uint8_t, uint32_t>> udpDevices;  // device, address
    uint16_t port = 10001;           // 0: one free on every device address and on `keepFree`
    std::vector<uint32_t> keepFree;  // where the port must be free too (the PC's address)
    bool serial = false;
    std::string control;  // [ADDR:]PORT or ""
    bool stdinCommands = false;
    double seconds = 0;    // 0: until a signal or "quit"
    bool verbose = false;  // a line per request received
};

// Runs until SIGINT, SIGTERM, "quit" or the end of the time; lines go to `out`. Returns the exit
// code (0, or 2 when a socket or the terminal cannot be set up, for instance an address and
// port another simulator holds; the reason goes to standard error).
int RunServer(SimPlant& plant, const ServerSetup& setup, std::FILE* out);

}  // namespace trovana::sim
