#include "comm/serial_io.h"

#include <algorithm>
#include <array>
#include <thread>

#include "model/glob_prj.h"
#include "platform/timer_slack.h"

namespace trovana {

namespace {

using platform::LineParity;
using Clock = std::chrono::steady_clock;

struct ParityPair {
    LineParity address;
    LineParity frame;
};

bool ParityFor(uint8_t protocol, ParityPair& pair) {
    switch (protocol) {
        case kProtocolOddParity:
            pair = {LineParity::Odd, LineParity::Even};
            return true;
        case kProtocolMasterBit:
            // Mark parity sends the parity bit as 1 and space parity sends it as 0, so the address
            // byte is the only one of a request with that bit set.
            pair = {LineParity::Mark, LineParity::Space};
            return true;
        default:
            return false;  // other values leave the parity as it is
    }
}

}  // namespace

CSerialIO::CSerialIO() = default;
CSerialIO::~CSerialIO() = default;

bool CSerialIO::Open(const std::string& portName, const SerialPortMap& map, Console* console) {
    // The old line goes first, so a failed open leaves IsOpen() false instead of keeping the
    // previous connection.
    Close();
    openError_.clear();
    openErrorKind_ = platform::SerialOpenError::None;
    devicePath_ = ResolveSerialPortName(portName, map);
    if (devicePath_.empty()) {
        openErrorKind_ = platform::SerialOpenError::NotFound;
        openError_ = "\"" + portName + "\" names no serial device";
        return false;
    }
    platform::SerialOpenResult r = platform::OpenSerialLine(devicePath_);
    if (!r.line) {
        openErrorKind_ = r.error;
        openError_ = r.message;
        return false;
    }
    if (console) {
        for (const auto& note : r.notes)
            console->AppendConsoleText(note, kColourCurrent, true);
    }
    line_ = std::move(r.line);
    return true;
}

void CSerialIO::Attach(std::unique_ptr<platform::SerialLine> line) {
    line_ = std::move(line);
}

void CSerialIO::Close() {
    line_.reset();
}

void CSerialIO::Pause() const {
    if (timing_.pause.count() > 0) std::this_thread::sleep_for(timing_.pause);
}

int CSerialIO::SendRequest(const CTelegram& telegram, uint8_t protocol) {
    if (!line_) return 1;
    // The thread that sends owns the port: its pauses should last what they say.
    thread_local const bool fineSlack = (platform::UseFineTimerSlack(), true);
    (void)fineSlack;
    ParityPair parity{};
    const bool switchParity = ParityFor(protocol, parity);
    Pause();
    if (switchParity) line_->SetParity(parity.address);
    const uint8_t address = telegram.address;
    const auto addressStart = Clock::now();
    if (!line_->Write({&address, 1}, addressStart + timing_.sendWait)) return 1;
    // The parity may change only once the address byte has left the wire: the driver's queue
    // empty and its byte time passed, then the pause. One sleep for both keeps the timer's
    // overshoot to one.
    line_->WaitSent(addressStart + timing_.sendWait);
    // Counts from the start of the write, not from the end of WaitSent. With the default timing, a
    // queue that empties after 100 us still gives 417 us, and the frame starts no earlier than
    // 1417 us; one that empties after 600 us gives 1600 us.
    const auto left = std::max(Clock::now(), addressStart + timing_.byteTime);
    if (timing_.pause.count() > 0 || left > Clock::now()) {
        std::this_thread::sleep_until(left + timing_.pause);
    }
    if (stop_ && stop_->load()) return 1;
    if (switchParity) line_->SetParity(parity.frame);
    const auto frameStart = Clock::now();
    if (!line_->Write(telegram.SerialFrame(), frameStart + timing_.sendWait)) return 1;
    Pause();
    line_->WaitSent(Clock::now() + timing_.sendWait);
    return 1;
}

int CSerialIO::Read(uint8_t* bytes, size_t count, platform::SteadyTime deadline) {
    // The shorter limit wins, so even a caller that passes noLimit waits at most readTotal for its
    // bytes.
    const auto until = std::min(deadline, Clock::now() + timing_.readTotal);
    const platform::LineRead r = line_->Read({bytes, count}, until, timing_.readInterval, stop_);
    if (r.count == count) return 0;
    // A line that failed without delivering a byte is reported as 1, so that only real silence
    // counts as a timeout.
    if (r.count == 0 && !r.failed) return 2;
    return 1;
}

int CSerialIO::ReceiveReply(CTelegram& telegram) {
    if (!line_) return kReplyTimeout;
    const auto searchEnd = Clock::now() + timing_.replyWait;
    const auto noLimit = Clock::time_point::max();
    uint8_t b = 0;
    // Noise before the start byte is skipped, for at most the reply wait.
    for (;;) {
        if (stop_ && stop_->load()) return kReplyTimeout;
        const int r = Read(&b, 1, searchEnd);
        if (r != 0) return r;
        if (b == kFrameStart) break;
    }
    uint8_t header[3];  // address, length byte, function code
    for (uint8_t& h : header) {
        const int r = Read(&h, 1, noLimit);
        if (r != 0) return r == 2 ? kReplyBad : r;
    }
    const uint8_t length = header[1];
    if (length < kMinReplyLength || length > kMaxReplyLength) return kReplyBad;
    const size_t count = length - 4u;
    std::array<uint8_t, kTelegramBytes> data;
    if (count > 0 && Read(data.data(), count, noLimit) != 0) return kReplyBad;
    uint8_t checksum = 0;
    if (Read(&checksum, 1, noLimit) != 0) return kReplyBad;
    if (checksum != BlockChecksum(header[0], header[1], header[2], {data.data(), count})) {
        return kReplyBad;
    }
    // The end byte closes the frame: in a frame a byte short, the checksum was read as data and
    // the end byte as the checksum, which matches whenever the missing byte was 0xFF.
    uint8_t end = 0;
    if (Read(&end, 1, noLimit) != 0 || end != kFrameEnd) return kReplyBad;
    std::copy_n(data.begin(), count, telegram.reply.begin());
    telegram.replyAddress = header[0];
    telegram.replyFunction = header[2];
    telegram.replyLength = static_cast<uint8_t>(count);
    line_->Purge();
    return kReplyOk;
}

}  // namespace trovana
