#pragma once
// The options of the commands that ask the whole plant at once (status, backup): the devices,
// the line (--udp or --serial PORT) and the UDP bind address, and the UDP socket they use.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "comm/serial_io.h"
#include "comm/udp_socket.h"
#include "model/document.h"

namespace trovana::cli {

struct PlantOptions {
    std::vector<uint32_t> devices;  // as given; empty: every device of the project
    bool udp = false;
    std::optional<std::string> serial;
    std::optional<std::string> bind;
};

// Takes every --device N, --udp, --serial PORT and --bind ADDR; false with a message for a
// device number that is none.
[[nodiscard]] bool TakePlantOptions(Args& args, PlantOptions& options, std::string& error);
// Exactly one line and a bind address that is one; otherwise a usage error (printed).
[[nodiscard]] bool PlantOptionsValid(const Command& command, const PlantOptions& options);
// The devices given, or every device of the project when none were; a usage error (printed)
// for a device outside the project.
[[nodiscard]] bool ChosenDevices(const Command& command, CTrovana3Doc& doc,
                                 const PlantOptions& options, std::vector<uint8_t>& chosen);
// Opens the socket at the project's UDP port as the connection does; false with the reason on
// stderr.
[[nodiscard]] bool OpenPlantSocket(const Command& command, CTrovana3Doc& doc,
                                   const PlantOptions& options, CUDPSocket& socket);

// Opens the serial line of --serial; false with the reason on stderr.
[[nodiscard]] bool OpenPlantLine(const Command& command, const PlantOptions& options,
                                 CSerialIO& line);

}  // namespace trovana::cli
