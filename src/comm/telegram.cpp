#include "comm/telegram.h"

#include <algorithm>

namespace trovana {

std::span<const uint8_t> CTelegram::SerialFrame() const {
    return {request.data(), std::min<size_t>(sendLength, request.size())};
}

std::span<const uint8_t> CTelegram::RequestData() const {
    // Five bytes are framing: start, length, code, checksum and end. A shorter length would make
    // the subtraction below wrap around.
    if (sendLength < 5 || sendLength > request.size()) return {};
    return {request.data() + 3, sendLength - 5};
}

uint8_t BlockChecksum(uint8_t address, uint8_t lengthByte, uint8_t function,
                      std::span<const uint8_t> data) {
    // The address enters the checksum although the serial frame itself does not contain it.
    uint8_t c = static_cast<uint8_t>(address ^ kFrameStart ^ lengthByte ^ function);
    for (uint8_t b : data)
        c ^= b;
    return c;
}

bool BuildRequest(CTelegram& t, uint8_t address, uint8_t function, std::span<const uint8_t> data) {
    if (data.size() > kMaxRequestData) return false;
    const auto n = data.size();
    // Two data bytes give a length byte of 6 and a sendLength of 7. The largest request gives 248,
    // which still fits the byte.
    const auto lengthByte = static_cast<uint8_t>(n + 4);
    t.address = address;
    t.function = function;
    t.request[0] = kFrameStart;
    t.request[1] = lengthByte;
    t.request[2] = function;
    std::copy(data.begin(), data.end(), t.request.begin() + 3);
    t.request[3 + n] = BlockChecksum(address, lengthByte, function, data);
    t.request[4 + n] = kFrameEnd;
    t.sendLength = static_cast<uint32_t>(n + 5);
    return true;
}

size_t UdpRequestDatagram(const CTelegram& t, std::span<uint8_t, kTelegramBytes> out) {
    const auto frame = t.SerialFrame();
    if (frame.size() < 5) return 0;
    out[0] = t.address;
    // Everything but the end byte.
    std::copy(frame.begin(), frame.end() - 1, out.begin() + 1);
    return frame.size();
}

bool ParseUdpReply(CTelegram& t, std::span<const uint8_t> d, bool truncated) {
    if (truncated || d.size() < 4) return false;
    const uint8_t length = d[2];
    if (length < kMinReplyLength || length > kMaxReplyLength) return false;
    const size_t count = length - 4u;
    // The datagram holds exactly the frame: L bytes and the checksum byte. A byte missing
    // anywhere would make the checksum pass for data.
    if (d.size() != 4 + count + 1) return false;
    if (d[4 + count] != BlockChecksum(d[1], length, d[3], d.subspan(4, count))) return false;
    t.replyAddress = d[1];
    t.replyFunction = d[3];
    // The presence reply's data are not taken over, so none are announced either.
    const bool presence = t.replyFunction == kFnPresence;
    t.replyLength = presence ? 0 : static_cast<uint8_t>(count);
    if (!presence) std::copy_n(d.begin() + 4, count, t.reply.begin());
    return true;
}

}  // namespace trovana
