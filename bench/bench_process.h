#pragma once
// What the whole-process benchmarks share: starting a program with its standard output
// discarded, the process's own CPU time, and a project of one device for trovana-sim.

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <ctime>
#include <string>
#include <vector>

#include "model/document.h"
#include "model/ikb_addr_list.h"

extern char** environ;

namespace trovana::bench {

// Starts args[0] with args (its standard output to /dev/null); -1 when it did not start.
inline pid_t SpawnQuiet(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// trovana-sim with one UDP device at 127.0.0.<address> and port, for `seconds` at most.
inline pid_t StartOneDeviceSimulator(const std::string& program, uint8_t address, uint16_t port,
                                     int seconds) {
    return SpawnQuiet({program, "--devices", "1", "--udp", "--address-base",
                       "127.0.0." + std::to_string(address - 1), "--port", std::to_string(port),
                       "--seconds", std::to_string(seconds)});
}

inline double ProcessCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// Device 1 at 127.0.0.<address> and every shared table used, synchronised automatically and at
// its largest length, with the vehicle types 0..maxVehicleType; with data, each table's bytes
// differ from an empty device's.
inline bool FillOneDevice(CTrovana3Doc& doc, int maxVehicleType, bool withData, uint8_t address,
                          uint16_t port) {
    auto m = doc.LockModel();
    if (!doc.CreateAllTables(m)) return false;
    m.glob().maxDevice = 1;
    m.glob().maxVehicleType = static_cast<uint8_t>(maxVehicleType);
    for (unsigned t = 0; t <= 32; ++t) {
        m.glob().tables[t].mode = kModeUsed | kModeAutosync;
        m.glob().tables[t].type = t >= 21 && t <= 24 ? 1 : 2;
        m.glob().tables[t].byteCount = t == 0 ? 188 : (IsVehicleTypeTable(t) ? 238 : 240);
    }
    for (unsigned n = 1; n <= kCatalogueSize; ++n) {
        const CatalogueKey k = SplitCatalogueNumber(n);
        if (k.device > 1 || (IsVehicleTypeTable(k.table) && k.vehicleType > maxVehicleType))
            continue;
        CTabPrj& tab = *m.Table(n);
        tab.mode = kModeUsed | kModeAutosync;
        tab.SetTableLength(m.glob().tables[k.table].byteCount, m.TableClass(n));
        if (!withData) continue;
        for (size_t i = 0; i < tab.Data().size(); ++i)
            tab.Data()[i] = static_cast<uint8_t>(n + i);
    }
    if (withData) doc.RecalcPcCrc(m, 0, true);
    doc.udpPort = port;
    doc.ikbAddresses.Append(1, IpFromOctets(127, 0, 0, address));
    return true;
}

}  // namespace trovana::bench
