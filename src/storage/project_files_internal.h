#pragma once
// What the project operations share with the file readers and writers.

#include <filesystem>
#include <optional>

#include "model/document.h"
#include "storage/project_files.h"

namespace trovana {

// The main project file, taking the "SYNUP VOK[" lines from synupSource (the target itself
// when null).
bool WriteMainFile(CTrovana3Doc& doc, bool evenWithoutDevice,
                   const std::filesystem::path* synupSource);

// Readers given the file already looked up (nullopt: there is none).
int LoadVokPrjFrom(CTrovana3Doc& doc, unsigned device,
                   const std::optional<std::filesystem::path>& file);
uint16_t LoadTabStoreFrom(CTrovana3Doc& doc, unsigned n,
                          const std::optional<std::filesystem::path>& file);

}  // namespace trovana
