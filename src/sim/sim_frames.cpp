/*
 * Turns request bytes into Request values and Reply values into bytes, for datagrams and for the
 * bus. A datagram has to hold exactly one request, so ParseUdpRequest judges it whole. On the bus,
 * bytes are fed in as they come and Next is called until it gives nullopt, since one Feed can
 * bring several requests. In both directions the checksum is the XOR of all frame bytes before it,
 * address and start byte included.
 */
#include "sim/sim_frames.h"

#include <algorithm>

namespace trovana::sim {

namespace {

constexpr uint8_t kStart = 0x90;
constexpr uint8_t kEnd = 0xFF;

uint8_t Xor(std::span<const uint8_t> bytes) {
    uint8_t c = 0;
    for (uint8_t b : bytes)
        c ^= b;
    return c;
}

}  // namespace

std::optional<Request> ParseUdpRequest(std::span<const uint8_t> d) {
    if (d.size() < 5 || d[1] != kStart) return std::nullopt;
    const uint8_t length = d[2];
    // L counts the bytes from the start byte on, checksum included, but not the address in front:
    // a request with 2 data bytes has L = 6 and is 7 bytes long.
    if (length < 4 || d.size() != length + 1u) return std::nullopt;
    if (Xor(d.first(d.size() - 1)) != d.back()) return std::nullopt;
    return Request{d[0], d[3], Bytes(d.begin() + 4, d.end() - 1)};
}

void BusRequestParser::Feed(std::span<const uint8_t> bytes) {
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

std::optional<Request> BusRequestParser::Next() {
    // A complete request wins over an earlier start that is still waiting for bytes: noise that
    // looks like the start of a long frame must not hold up the requests behind it.
    std::optional<size_t> waiting;
    for (size_t i = 0; i + 3 <= buffer_.size(); ++i) {
        const uint8_t length = buffer_[i + 2];
        if (buffer_[i + 1] != kStart || length < 4 || length > 248) continue;
        const size_t total = length + 2u;  // address, start .. checksum, end
        if (buffer_.size() - i < total) {
            if (!waiting) waiting = i;
            continue;
        }
        const std::span<const uint8_t> frame(buffer_.data() + i, total);
        if (Xor(frame.first(total - 2)) != frame[total - 2] || frame[total - 1] != kEnd) continue;
        Request r{frame[0], frame[3], Bytes(frame.begin() + 4, frame.end() - 2)};
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<long>(i + total));
        return r;
    }
    // Keep what may still become a request.
    const size_t keep = waiting.value_or(buffer_.size() > 2 ? buffer_.size() - 2 : 0);
    // Without a waiting start the last two bytes stay, as they may be an address and a start byte
    // whose length has not come yet.
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<long>(keep));
    return std::nullopt;
}

Bytes EncodeReply(const Reply& reply, bool bus, BadReply bad) {
    Bytes b;
    if (bad == BadReply::Noise) b = {0x00, 0x55, 0x13, 0xFF, 0x7E};
    const size_t frameStart = b.size();
    const uint8_t address = bad == BadReply::Address ? 76 : reply.address;
    const uint8_t function = bad == BadReply::Code ? 0x7E : reply.function;
    b.push_back(kStart);
    b.push_back(address);
    b.push_back(static_cast<uint8_t>(reply.data.size() + 4));
    b.push_back(function);
    b.insert(b.end(), reply.data.begin(), reply.data.end());
    // Noise stays out of the checksum, while a changed address or code goes into it, so those
    // replies still carry a matching checksum.
    b.push_back(Xor({b.data() + frameStart, b.size() - frameStart}));
    if (bus) b.push_back(kEnd);
    switch (bad) {
        case BadReply::Checksum:
            b[b.size() - (bus ? 2 : 1)] ^= 0x5A;
            break;
        case BadReply::Length:
            b[frameStart + 2] =
                bus ? 255 : static_cast<uint8_t>(std::min<size_t>(b[frameStart + 2] + 16u, 254));
            break;
        case BadReply::Short:
            b.resize(frameStart + std::max<size_t>(2, (b.size() - frameStart) / 2));
            break;
        default:
            break;
    }
    return b;
}

}  // namespace trovana::sim
