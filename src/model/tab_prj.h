#pragma once
// One stored table instance of the project (one per catalogue number).

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace trovana {

class CTabPrj {
  public:
    // Set when the remembered editor geometry changes; makes the next save rewrite the file.
    uint32_t changed = 0;
    uint8_t mode = 0;
    uint16_t pcCrc = 0;
    // Identity of the instance, filled in by the communication code.
    uint8_t tableNo = 0;
    uint8_t device = 0;
    uint8_t vehicleType = 0;
    uint8_t retryCounter = 0;
    uint32_t autoSyncUp = 0;
    int32_t editorHeight = 0;
    int32_t editorWidth = 0;
    int32_t editorLeft = 0;
    int32_t editorTop = 0;
    // 2 = rows of a layout block, 3 = plain bytes of a per-device table, 0 otherwise.
    uint8_t storageKind = 0;
    uint8_t modeAsRead = 0;

    // Number of data bytes held (0..240; 188 for a device parameter table).
    uint8_t Length() const { return static_cast<uint8_t>(data_.size()); }
    std::span<const uint8_t> Data() const { return data_; }
    std::span<uint8_t> Data() { return data_; }
    bool HasData() const { return !data_.empty(); }

    // Layout block view of the data: row r (0..14) is bytes 16 r .. 16 r + 15.
    // Empty when the block does not hold that row.
    std::span<const uint8_t> Row(int r) const;
    std::span<uint8_t> Row(int r);

    // Changes whenever the data block is reallocated (part of the store fingerprint).
    uint32_t DataGeneration() const { return generation_; }

    // Makes the data fit the table class; returns the resulting length, 0 on failure.
    // A resize keeps the common prefix of the old data and zeroes the rest.
    uint8_t SetTableLength(int length, int tableClass);
    void ReleaseTableData(int tableClass);

    std::string ModeText() const;

  private:
    void ResizeKeepingPrefix(size_t size);

    std::vector<uint8_t> data_;
    uint32_t generation_ = 0;
};

// Mode text of a stored table or definition ("Not used", "Used", "Blocked", ...).
std::string ModeTextFor(uint8_t mode, uint32_t autoSyncUp);

}  // namespace trovana
