/*
 * Computes values that tell whether a stored object has changed. The two fingerprints lay the
 * fields out as bytes in an ImageWriter and take the table checksum of that image; the two
 * signatures run FNV-1a over bytes directly. Order and width of the fields are part of the result,
 * so a change to either makes values stored earlier stop matching.
 */
#include "storage/fingerprints.h"

#include <array>

#include "model/checksum.h"

namespace trovana {

namespace {

// N must cover all bytes a caller writes, since U8 moves on without testing the position.
template <size_t N>
class ImageWriter {
  public:
    void U8(uint8_t v) { bytes_[pos_++] = v; }
    void U16(uint16_t v) {
        // Low byte first, whatever the machine: 0x1234 is stored as 34 12.
        U8(static_cast<uint8_t>(v));
        U8(static_cast<uint8_t>(v >> 8));
    }
    void U32(uint32_t v) {
        U16(static_cast<uint16_t>(v));
        U16(static_cast<uint16_t>(v >> 16));
    }
    void Text10(const std::string& s) {
        // Always writes ten bytes, so the fields behind a text keep their place: "abc" is followed
        // by seven zeros, and a longer text is cut.
        for (size_t i = 0; i < 10; ++i)
            U8(i < s.size() ? static_cast<uint8_t>(s[i]) : 0);
    }
    // Covers only the bytes written so far, not all N.
    uint16_t Checksum() const { return TableChecksum(bytes_.data(), pos_); }

  private:
    std::array<uint8_t, N> bytes_{};
    size_t pos_ = 0;
};

}  // namespace

uint16_t VokFingerprint(const CVokPrj& vok) {
    ImageWriter<514> image;
    image.U8(vok.firstIkbAddress);
    image.U8(vok.deviceValue);
    for (uint8_t len : vok.vehicleTypeListLengths)
        image.U8(len);
    image.U16(vok.powerModuleOffset);
    image.U16(vok.typeCode);
    for (const auto& list : vok.vehicleTypeCrc) {
        for (uint16_t crc : list)
            image.U16(crc);
    }
    for (uint16_t crc : vok.deviceCrc)
        image.U16(crc);
    for (const auto& text : vok.texts)
        image.Text10(text);
    return image.Checksum();
}

uint16_t TableFingerprint(const CTabPrj& table) {
    // 1 + 1 + 2 + 1 + 1 + 1 + 4 + 1 = 12 bytes; a further field needs a larger N.
    ImageWriter<12> image;
    // The mode as the file holds it: the AutoSync/Up flag changes no mode bit, only line 1.
    image.U8(table.autoSyncUp ? 129 : table.mode);
    image.U8(table.Length());
    image.U16(table.pcCrc);
    image.U8(table.tableNo);
    image.U8(table.device);
    image.U8(table.vehicleType);
    image.U32(table.DataGeneration());
    image.U8(table.retryCounter);
    return image.Checksum();
}

namespace {

constexpr uint32_t kFnvOffset = 2166136261u;
constexpr uint32_t kFnvPrime = 16777619u;

uint32_t Mix(uint32_t h, uint8_t byte) {
    // The product wraps at 32 bits, as the hash intends. FNV-1a applies the XOR before the
    // multiplication.
    return (h ^ byte) * kFnvPrime;
}

}  // namespace

uint32_t ByteSignature(std::string_view bytes) {
    uint32_t h = kFnvOffset;
    for (char c : bytes)
        h = Mix(h, static_cast<uint8_t>(c));
    return h;
}

uint32_t KeptTableSignature(const CTabPrj& table) {
    uint32_t h = kFnvOffset;
    // Mode and flag go in separately, so a mode change under a set flag alters this value;
    // TableFingerprint sees 129 in both cases.
    h = Mix(h, table.mode);
    h = Mix(h, table.autoSyncUp ? 1 : 0);
    h = Mix(h, table.Length());
    const uint32_t generation = table.DataGeneration();
    // Low byte first, so the result does not depend on the machine's byte order.
    for (int shift = 0; shift < 32; shift += 8)
        h = Mix(h, static_cast<uint8_t>(generation >> shift));
    for (uint8_t b : table.Data())
        h = Mix(h, b);
    return h;
}

}  // namespace trovana
