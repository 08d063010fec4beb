#pragma once
// What the project operations share with the file readers and writers.

#include <filesystem>
#include <optional>

#include "model/document.h"
#include "storage/project_files.h"

namespace trovana {

enum class MainFileWrite {
    Written,
    Refused,  // no project name or location, or no selected device where one is needed
    Failed,
};

// The main project file, taking the "SYNUP VOK[" lines from synupSource (the target itself
// when null). Takes the lock to copy what it writes and writes with the lock released.
[[nodiscard]] MainFileWrite WriteMainFile(CTrovana3Doc& doc, bool evenWithoutDevice,
                                          const std::filesystem::path* synupSource);

// Readers given the file already looked up (nullopt: there is none).
[[nodiscard]] int LoadVokPrjFrom(ModelAccess& m, unsigned device,
                                 const std::optional<std::filesystem::path>& file);
[[nodiscard]] uint16_t LoadTabStoreFrom(ModelAccess& m, unsigned n,
                                        const std::optional<std::filesystem::path>& file);

}  // namespace trovana
