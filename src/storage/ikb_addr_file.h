#pragma once
// "IpConfig.tab": the UDP port and the IP address of each device's IKB module.

#include <filesystem>
#include <optional>

#include "model/document.h"
#include "storage/open_findings.h"

namespace trovana {

inline constexpr const char* kIpConfigFileName = "IpConfig.tab";

// Reads the file of the project folder into the document's address list (appending: the list
// is empty when a project is opened) and its port. false when the file cannot be read. The
// first form is for a caller that holds the model lock.
[[nodiscard]] bool LoadIpConfig(ModelAccess& m);
[[nodiscard]] bool LoadIpConfig(CTrovana3Doc& doc);
// The same from a file already looked up (nullopt: there is none); what it could not take goes
// into findings (may be null), and a file not taken in full is kept.
[[nodiscard]] bool LoadIpConfigFrom(ModelAccess& m,
                                    const std::optional<std::filesystem::path>& file,
                                    FileFindings* findings);
// Writes the port and the address of devices 1..75 into dir. false (reported) on failure. Takes
// the model lock only to see whether the project folder's file is kept.
[[nodiscard]] bool SaveIpConfig(CTrovana3Doc& doc, const std::filesystem::path& dir);
// The state of the port and the list as a kept file stands for it.
uint32_t IpConfigSignature(CTrovana3Doc& doc);

}  // namespace trovana
