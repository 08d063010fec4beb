#pragma once
// The write request of one stored table, as the download job and the synchronisation run send
// it: the parameter table as its 188-byte block, a layout block as its rows 0..14, a
// vehicle-type table with [0x00, vehicle type] before its bytes, any other table as its bytes.

#include <cstdint>

#include "comm/telegram.h"
#include "model/document.h"

namespace trovana {

// Function code of the write request of device table t.
uint8_t WriteFunctionCode(unsigned table);

// Builds the request to `address`; false when the table has no data or is too long to send
// (the caller skips it for this pass).
[[nodiscard]] bool BuildTableWrite(CTelegram& telegram, const ModelAccess& m,
                                   unsigned catalogueNumber, uint8_t address);

}  // namespace trovana
