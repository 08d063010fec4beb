#pragma once
// The telegram buffer: the one request being sent and, after it, the reply being evaluated.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace trovana {

inline constexpr uint8_t kFrameStart = 0x90;
inline constexpr uint8_t kFrameEnd = 0xFF;
inline constexpr size_t kTelegramBytes = 250;
// The UDP form (address, frame without end byte) of n data bytes takes n + 5 bytes, the serial
// frame n + 5 after its address byte; 244 keeps both inside the buffer with room to spare.
inline constexpr size_t kMaxRequestData = 244;
// A reply's length byte counts the data bytes plus 4; the reply area holds 250 data bytes.
inline constexpr uint8_t kMinReplyLength = 4;
inline constexpr uint8_t kMaxReplyLength = 254;
inline constexpr uint8_t kMaxReplyAddress = 75;

// Function codes.
inline constexpr uint8_t kFnWriteParam = 0x00;
inline constexpr uint8_t kFnPresence = 0x01;
inline constexpr uint8_t kFnSelectCrcList = 0x0E;
inline constexpr uint8_t kFnWriteTableBase = 0x0F;  // + table 1..32
inline constexpr uint8_t kFnLoginHard = 0x4B;
inline constexpr uint8_t kFnLoginSoft = 0x4C;
inline constexpr uint8_t kFnLogoutSoft = 0x4D;
inline constexpr uint8_t kFnLogoutHard = 0x4E;
inline constexpr uint8_t kFnReadParam = 0x80;
inline constexpr uint8_t kFnReadCrcList = 0x8E;
inline constexpr uint8_t kFnReadTableBase = 0x8F;  // + table 1..32
inline constexpr uint8_t kFnExtended = 0xFF;

// Sub-commands of the extended request.
inline constexpr uint8_t kSubModuleState = 0x81;
inline constexpr uint8_t kSubIkbState = 0x82;
inline constexpr uint8_t kSubVehicleState = 0x83;
inline constexpr uint8_t kSubLogRecords = 0x84;
inline constexpr uint8_t kSubLogParameters = 0x85;
inline constexpr uint8_t kSubSimulatedVehicle = 0x8F;

inline constexpr size_t kVehicleStateBytes = 90;
inline constexpr size_t kModuleStateBytes = 28;
inline constexpr size_t kIkbStateBytes = 14;
inline constexpr size_t kLogParameterBytes = 64;

struct CTelegram {
    // Request.
    uint8_t address = 0;
    uint32_t sendLength = 0;  // serial frame bytes: start byte .. end byte (n + 5)
    uint8_t function = 0;
    std::array<uint8_t, kTelegramBytes> request{};
    // Reply.
    uint8_t replyAddress = 0;
    uint8_t replyFunction = 0;
    uint8_t replyLength = 0;  // data bytes
    std::array<uint8_t, kTelegramBytes> reply{};

    // The serial frame after the address byte: 0x90, L, code, data, checksum, 0xFF.
    std::span<const uint8_t> SerialFrame() const;
    // Data bytes of the request (n).
    std::span<const uint8_t> RequestData() const;
    std::span<const uint8_t> ReplyData() const { return {reply.data(), replyLength}; }
};

// The block checksum: XOR of address, 0x90, length byte, function code and data.
uint8_t BlockChecksum(uint8_t address, uint8_t lengthByte, uint8_t function,
                      std::span<const uint8_t> data);

// Fills the request half of the buffer and remembers the function code. Refuses more than 244
// data bytes (the buffer is left unchanged and false returned).
bool BuildRequest(CTelegram& telegram, uint8_t address, uint8_t function,
                  std::span<const uint8_t> data);

// The datagram of the request: the address, then the serial frame without its end byte
// (n + 5 bytes). `out` must hold kTelegramBytes; returns the byte count.
size_t UdpRequestDatagram(const CTelegram& telegram, std::span<uint8_t, kTelegramBytes> out);

// Takes a received datagram into the reply half: byte 1 address, byte 2 L, byte 3 code, data
// from byte 4 (L - 4 bytes; not copied for the presence reply), then the block checksum. Rejects
// a cut-off datagram, an L outside 4..254, a datagram that is not exactly L + 1 bytes long, and
// one whose checksum byte does not match; the buffer is then left as it was.
bool ParseUdpReply(CTelegram& telegram, std::span<const uint8_t> datagram, bool truncated);

}  // namespace trovana
