#pragma once
// Store fingerprints: a checksum over the state of a stored object as last saved, so that a
// save skips files whose object has not changed.

#include <cstdint>
#include <string_view>

#include "model/tab_prj.h"
#include "model/vok_prj.h"

namespace trovana {

// Over the 514-byte image of a device record (numbers little-endian, each text as 10 bytes).
uint16_t VokFingerprint(const CVokPrj& vok);
// Over 12 bytes: mode (129 with the AutoSync/Up flag, as in the file), length, PC checksum,
// identity, data generation, retry counter.
uint16_t TableFingerprint(const CTabPrj& table);

// The state of a table as a kept file stands for it (storage/open_findings.h): what a person or
// the device changes (mode, AutoSync/Up flag, length, data), not what a save recomputes.
uint32_t KeptTableSignature(const CTabPrj& table);
// A 32-bit hash of bytes (FNV-1a).
uint32_t ByteSignature(std::string_view bytes);

// The stored fingerprint of a file that must be written at the next save.
inline constexpr uint16_t kUnknownFingerprint = 0xFFFF;

}  // namespace trovana
