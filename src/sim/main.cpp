// trovana-sim: stands in for the Vok devices and their IKB modules.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "model/document.h"
#include "platform/module_loader.h"
#include "sim/sim_control_client.h"
#include "sim/sim_options.h"
#include "sim/sim_project.h"
#include "sim/sim_server.h"
#include "text/text_source.h"

int main(int argc, char** argv) {
    using namespace trovana::sim;
    if (argc >= 2 && std::string(argv[1]) == "control")
        return RunControlClient(std::vector<std::string>(argv + 2, argv + argc), stdout, stderr);
    std::string error;
    const auto options = ParseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "trovana-sim: %s\n\n%s", error.c_str(), Usage());
        return 2;
    }
    if (options->help) {
        std::printf("%s\n%s", Usage(), ControlHelp());
        return 0;
    }
    SimPlant plant;
    ServerSetup setup;
    setup.serial = options->serial;
    setup.control = options->control;
    setup.stdinCommands = options->stdinCommands;
    setup.seconds = options->seconds;
    setup.verbose = options->verbose;
    setup.port = options->port.value_or(kDefaultPort);
    setup.keepFree = options->keepFree;
    if (!options->project.empty()) {
        // The reader's messages go to stderr: stdout carries the terminal's path and "ready".
        trovana::StdoutConsole messages(stderr);
        trovana::Texts().Load(trovana::platform::ExecutableDir() / "Dll" / "German.dll");
        trovana::CTrovana3Doc doc;
        doc.SetConsole(&messages);
        if (!ReadProject(doc, options->project, error)) {
            std::fprintf(stderr, "trovana-sim: %s\n", error.c_str());
            return 2;
        }
        const ProjectDevices devices = PreloadFromDocument(plant, doc, options->devices);
        if (!options->port && options->udp) {
            // Cut to 16 bits, the port would be one the project does not name.
            if (devices.udpPort == 0 || devices.udpPort > UINT16_MAX) {
                std::fprintf(stderr,
                             "trovana-sim: the project's UDP port %u is outside 1..65535: give "
                             "--port P\n",
                             static_cast<unsigned>(devices.udpPort));
                return 2;
            }
            setup.port = static_cast<uint16_t>(devices.udpPort);
        }
        for (const auto& [device, address] : devices.addresses) {
            if (address != 0) {
                setup.udpDevices.emplace_back(device, address);
            } else if (options->udp) {
                std::fprintf(stderr, "trovana-sim: device %d has no IP address in the project\n",
                             device);
            }
        }
    } else {
        for (uint8_t d : *options->devices) {
            plant.Add(d);
            setup.udpDevices.emplace_back(d,
                                          options->addressBase + (static_cast<uint32_t>(d) << 24));
        }
    }
    if (options->positionBits) {
        for (uint8_t d : plant.Numbers())
            plant.Device(d)->SetShape(*options->positionBits, plant.Device(d)->LayoutBlocks());
    }
    if (!options->udp) setup.udpDevices.clear();
    return RunServer(plant, setup, stdout);
}
