#pragma once
// Preloading the simulated devices from a project.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/document.h"
#include "sim/sim_plant.h"

namespace trovana::sim {

struct ProjectDevices {
    std::vector<std::pair<uint8_t, uint32_t>> addresses;  // device, IKB address (0 = none)
    uint32_t udpPort = 0;
};

// Reads the project into `doc`; false with a message when it cannot be read.
bool ReadProject(CTrovana3Doc& doc, const std::filesystem::path& mainFile, std::string& error);

// Adds the project's devices (its lowest to highest number, or only those of `only`) to the
// plant, each holding the project's tables as the PC holds them, so that PC and devices start
// in step; each device takes the project's number of position bits and layout block count.
// Gives each device's IKB address and the project's UDP port.
ProjectDevices PreloadFromDocument(SimPlant& plant, CTrovana3Doc& doc,
                                   const std::optional<std::vector<uint8_t>>& only);

}  // namespace trovana::sim
