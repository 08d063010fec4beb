#pragma once
// Readers and writers of the project files: the main project file, "GlobPrj.inf", the device
// record files "vok_NN.inf" and the table files "DD_TT_FF.tab". Messages go to the document's
// console; nothing here asks the user. A reader that cannot take a file in full marks it kept,
// and the writers of the project folder then leave it as it lies (storage/open_findings.h).
//
// The readers come in two forms: one for a caller that holds the model lock (it reads the file
// under that lock), and one that takes the lock itself. The writers take the lock themselves
// and release it while the file is written, so that a save never holds up the communication
// thread for a file system flush.

#include <cstdint>
#include <filesystem>

#include "model/document.h"

namespace trovana {

enum class WriteResult {
    Written,
    Unchanged,  // the store fingerprint says the file already holds this state
    Failed,     // reported on the console; the old file is left as it was
};

// Reads the main project file and sets the project location from it. false when the file
// is missing, cannot be read or names no usable project folder (each said on the console).
[[nodiscard]] bool LoadLastCfg(ModelAccess& m, const std::filesystem::path& mainFile);
[[nodiscard]] bool LoadLastCfg(CTrovana3Doc& doc, const std::filesystem::path& mainFile);
// Writes the main project file beside the project folder. Refuses (false) without a project
// name, and without a selected device unless evenWithoutDevice. Keeps the "SYNUP VOK[" lines
// the file holds.
[[nodiscard]] bool SaveLastCfg(CTrovana3Doc& doc, bool evenWithoutDevice = false);

// "GlobPrj.inf" of the project folder (that spelling first, else any other); false when it
// cannot be read. The writer leaves a kept file alone while the parameters are unchanged.
[[nodiscard]] bool LoadGlobalPrj(ModelAccess& m);
[[nodiscard]] bool LoadGlobalPrj(CTrovana3Doc& doc);
[[nodiscard]] bool SaveGlobalPrj(CTrovana3Doc& doc, const std::filesystem::path& dir);

// Device record of device 0..75: 0, or -1 when the file cannot be read or the number is out of
// range.
[[nodiscard]] int LoadVokPrj(ModelAccess& m, unsigned device);
[[nodiscard]] int LoadVokPrj(CTrovana3Doc& doc, unsigned device);
// Skips the write when the record is unchanged since it was last read or written.
[[nodiscard]] WriteResult SaveVokPrj(CTrovana3Doc& doc, unsigned device);
// Always writes, into another folder.
[[nodiscard]] WriteResult SaveVokPrjTo(CTrovana3Doc& doc, unsigned device,
                                       const std::filesystem::path& dir);

// One table file, by catalogue number, or with n = 0 by (table, device, vehicle type).
// 0 on success, 0xFFFF on failure.
[[nodiscard]] uint16_t LoadTabStore(ModelAccess& m, unsigned n, unsigned table = 0,
                                    unsigned device = 0, unsigned vehicleType = 0);
[[nodiscard]] uint16_t LoadTabStore(CTrovana3Doc& doc, unsigned n, unsigned table = 0,
                                    unsigned device = 0, unsigned vehicleType = 0);
[[nodiscard]] WriteResult SaveTabStore(CTrovana3Doc& doc, unsigned n, unsigned table = 0,
                                       unsigned device = 0, unsigned vehicleType = 0);
// Always writes, into another folder.
[[nodiscard]] WriteResult SaveTabStoreTo(CTrovana3Doc& doc, unsigned n, unsigned table,
                                         unsigned device, unsigned vehicleType,
                                         const std::filesystem::path& dir);

}  // namespace trovana
