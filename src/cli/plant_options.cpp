#include "cli/plant_options.h"

#include <algorithm>
#include <cstdio>

#include "cli/device_option.h"
#include "platform/udp_socket.h"

namespace trovana::cli {

bool TakePlantOptions(Args& args, PlantOptions& options, std::string& error) {
    if (!TakeDevices(args, options.devices, error)) return false;
    options.udp = args.TakeFlag("--udp");
    options.serial = args.TakeValue("--serial");
    options.bind = args.TakeValue("--bind");
    return true;
}

bool PlantOptionsValid(const Command& command, const PlantOptions& options) {
    if (options.udp == options.serial.has_value()) {
        UsageError(command, "expects either --udp or --serial PORT");
        return false;
    }
    if (options.bind && !platform::ParseIpv4(*options.bind)) {
        UsageError(command, "--bind expects an IPv4 address a.b.c.d, not '" + *options.bind + "'");
        return false;
    }
    return true;
}

bool ChosenDevices(const Command& command, CTrovana3Doc& doc, const PlantOptions& options,
                   std::vector<uint8_t>& chosen) {
    std::vector<uint32_t> devices = options.devices;
    if (devices.empty()) {
        auto m = doc.LockModel();
        const auto lowest = std::max(1, static_cast<int>(m.glob().minDevice));
        for (int d = lowest; d <= m.glob().DeviceLoopMax(); ++d)
            devices.push_back(static_cast<uint32_t>(d));
    }
    if (!DevicesInProject(command, doc, devices)) return false;
    chosen.clear();
    for (uint32_t d : devices)
        chosen.push_back(static_cast<uint8_t>(d));
    return true;
}

bool OpenPlantSocket(const Command& command, CTrovana3Doc& doc, const PlantOptions& options,
                     CUDPSocket& socket) {
    std::string error;
    const auto port = ProjectUdpPort(doc.udpPort.load(), error);
    if (port) {
        socket.Open(*port, options.bind.value_or(""), FirstDeviceAddress(doc.ikbAddresses),
                    DeviceAddresses(doc.ikbAddresses));
        error = socket.OpenError();
    }
    if (socket.IsOpen()) return true;
    std::fprintf(stderr, "trovana-cli %s: no UDP socket: %s\n", command.name, error.c_str());
    return false;
}

bool OpenPlantLine(const Command& command, const PlantOptions& options, CSerialIO& line) {
    if (options.serial && line.Open(*options.serial)) return true;
    std::fprintf(stderr, "trovana-cli %s: %s\n", command.name, line.OpenError().c_str());
    return false;
}

}  // namespace trovana::cli
