#pragma once
// The PLC source export: the device parameters, layout blocks and the speed and distance tables
// as four data-block sources in the folder "Scl" beside the main project file.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace trovana {

class CTrovana3Doc;
class ModelAccess;

// One export run: the sources of the four data blocks for a list of devices, from the project
// in memory. Texts use "\n" line ends. Each text takes the model lock while it is made.
class CSclFormat {
  public:
    // entries as for ExportDeviceList; devices outside 1..75 (which the data blocks' arrays do
    // not hold) are left out.
    CSclFormat(CTrovana3Doc& doc, std::span<const uint32_t> entries);

    std::string ParameterFile() const;
    std::string LayoutFile() const;
    std::string SpeedFile() const;
    std::string DistanceFile() const;

  private:
    static void PutDeviceParameters(ModelAccess& m, std::string& out, int d);
    static void PutDeviceLayout(ModelAccess& m, std::string& out, int d, int blocks);
    std::string PairTable(const char* block, const char* title, const std::string& declaration,
                          unsigned table, const char* lineHigh, const char* lineLow) const;

    CTrovana3Doc& doc_;
    std::vector<int> devices_;
};

// Writes the four files into "Scl" (created when missing) with a console line for each and
// "Done". false when a file could not be written (the others are still written).
[[nodiscard]] bool ExportPlcSource(CTrovana3Doc& doc, std::span<const uint32_t> devices);

}  // namespace trovana
