#pragma once
// The documentation export: plain-text reports per device and value lists of the tables that
// are synchronised automatically, in the folder "Doc" beside the main project file.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace trovana {

class CTrovana3Doc;
class Progress;
class ModelAccess;
class CAnlageTabelleEdit;
class CAnlTabSegmTextObj;

// Writes the value lists, then the report of every listed device (entries as for
// ExportDeviceList): appended to "VokGlobalDocu.txt", or one "Vok_NN.txt" per device. Works on
// its own layout edit model and descriptions read from disk; the document's layout edit model
// and description sets stay as they are. false after "Can't open %s".
// progress (may be null): a step per device report, "%d%% complete" as it goes.
[[nodiscard]] bool ExportDocumentation(CTrovana3Doc& doc, std::span<const uint32_t> devices,
                                       bool perDevice, Progress* progress = nullptr);

// The value lists into "<base>/Doc" for the project folder "<base>/<project name>.vok".
void ExportTableDocumentation(CTrovana3Doc& doc, const std::filesystem::path& base);

// The report of one device from its edit model and descriptions, with Windows line ends. Runs
// the consistency test on the model. The second form takes the model lock itself.
std::string DeviceReport(ModelAccess& m, int device, CAnlageTabelleEdit& edit,
                         const CAnlTabSegmTextObj& texts);
std::string DeviceReport(CTrovana3Doc& doc, int device, CAnlageTabelleEdit& edit,
                         const CAnlTabSegmTextObj& texts);

// The data bytes of a table file (at most 240), or nothing when it cannot be read.
std::optional<std::vector<uint8_t>> ReadTableFileBytes(const std::filesystem::path& path);
// The values those bytes hold for a table of value type `type` (none for types without values).
std::vector<int64_t> TableValues(std::span<const uint8_t> bytes, uint8_t type);

}  // namespace trovana
