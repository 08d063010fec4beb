#pragma once
// "IpConfig.tab": the UDP port and the IP address of each device's IKB module.

#include <filesystem>

#include "model/document.h"

namespace trovana {

// Reads the file of the project folder into the document's address list (appending: the list
// is empty when a project is opened) and its port. false when the file cannot be read. The
// first form is for a caller that holds the model lock.
[[nodiscard]] bool LoadIpConfig(ModelAccess& m);
[[nodiscard]] bool LoadIpConfig(CTrovana3Doc& doc);
// Writes the port and the address of devices 1..75 into dir. false (reported) on failure. Needs
// no model lock: the list and the port have their own.
[[nodiscard]] bool SaveIpConfig(CTrovana3Doc& doc, const std::filesystem::path& dir);

}  // namespace trovana
