#pragma once
// Value descriptions: one text per value of a stored table, in the file "DD_TT_FF.txd" beside
// the table's own file in the project folder.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "model/catalogue.h"

namespace trovana {

// "%02d_%02d_%02d.txd" (device, table, vehicle type).
std::string ValueDescriptionFileName(const CatalogueKey& key);

// The descriptions of the file in the project folder (found regardless of letter case); nullopt
// when it cannot be read, holds another type code or a count outside 0..255.
std::optional<std::vector<std::string>> ReadValueDescriptions(const std::filesystem::path& dir,
                                                              const CatalogueKey& key,
                                                              unsigned typeCode);

// Writes the header, the type code, the table's length and the descriptions up to the first
// empty one. false when the file could not be written (the old one stays).
[[nodiscard]] bool WriteValueDescriptions(const std::filesystem::path& dir, const CatalogueKey& key,
                                          unsigned typeCode, unsigned length,
                                          const std::vector<std::string>& descriptions);

}  // namespace trovana
