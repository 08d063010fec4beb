// The serial line on Linux: non-blocking descriptor, poll-bounded reads and writes, the
// transmitter drained by polling the driver's queue.
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/serial_line.h"
#include "platform/termios2_settings.h"
#include "platform/unique_fd.h"

namespace trovana::platform {

namespace {

using std::chrono::microseconds;
using std::chrono::steady_clock;

// 12 bits a byte (start, 8 data, parity, 2 stop) at 28800 baud.
constexpr microseconds kByteTime{417};

// A negative duration becomes zero, as ppoll rejects a negative timeout. 1.5 s splits into 1
// second and 500000000 nanoseconds.
timespec ToTimespec(steady_clock::duration d) {
    if (d < steady_clock::duration::zero()) d = steady_clock::duration::zero();
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
    return timespec{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
}

// Waits for `events` on fd until the deadline; the revents, 0 on time-out, -1 on error.
int WaitFor(int fd, short events, SteadyTime deadline) {
    for (;;) {
        const auto now = steady_clock::now();
        if (now >= deadline) return 0;
        pollfd p{fd, events, 0};
        const timespec ts = ToTimespec(deadline - now);
        const int r = ppoll(&p, 1, &ts, nullptr);
        // The deadline is absolute, so a retry after a signal waits only for the time that is
        // left.
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return -1;
        if (r == 0) continue;  // the loop re-reads the clock
        return p.revents;
    }
}

// Owns the descriptor and a copy of the settings last applied to it, which SetParity compares
// against. The descriptor is non-blocking, so a transfer that cannot proceed waits in WaitFor,
// which is where its deadline takes effect. Write returns once the driver has taken the bytes,
// while they may still be on their way out; WaitSent must therefore come between a Write and a
// change of parity.
class LinuxSerialLine final : public SerialLine {
  public:
    LinuxSerialLine(UniqueFd fd, const LineSettings& settings)
        : fd_(std::move(fd)), settings_(settings) {}
    // The exclusive mark outlives the descriptor while another holds the terminal open (the
    // simulator's pseudo-terminal): give it back so the next connection can open the port.
    ~LinuxSerialLine() override { ioctl(fd_.Get(), TIOCNXCL); }

    // An unchanged cflag needs no call to the driver. settings_ moves on only after a successful
    // write, so a failed change is tried again on the next call.
    bool SetParity(LineParity parity) override {
        const LineSettings next = WithParity(settings_, parity);
        if (next.cflag == settings_.cflag) return true;
        if (!WriteLineSettings(fd_.Get(), next)) return false;
        settings_ = next;
        return true;
    }

    bool Write(std::span<const uint8_t> bytes, SteadyTime deadline) override {
        size_t done = 0;
        while (done < bytes.size()) {
            // The driver may take only part: of 10 bytes it may accept 6, and the next pass offers
            // the last 4.
            const ssize_t n = ::write(fd_.Get(), bytes.data() + done, bytes.size() - done);
            if (n > 0) {
                done += static_cast<size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno != EAGAIN) return false;
            const int r = WaitFor(fd_.Get(), POLLOUT, deadline);
            if (r <= 0 || (r & (POLLERR | POLLNVAL))) return false;
        }
        return true;
    }

    bool WaitSent(SteadyTime deadline) override {
        for (;;) {
            int queued = 0;
            if (ioctl(fd_.Get(), TIOCOUTQ, &queued) != 0) return true;  // nothing to ask
            unsigned lsr = 0;
            // The shift register too, where the driver tells; the queue alone otherwise.
            const bool haveLsr = ioctl(fd_.Get(), TIOCSERGETLSR, &lsr) == 0;
            if (queued <= 0 && (!haveLsr || (lsr & TIOCSER_TEMT))) return true;
            const auto now = steady_clock::now();
            if (now >= deadline) return false;
            // Sleeps for about as long as the queue needs: 10 bytes take 4170 microseconds. An
            // empty queue with the shift register still busy gives 200, which also keeps the loop
            // from spinning.
            const auto step = std::max<microseconds>(microseconds(200), kByteTime * queued);
            std::this_thread::sleep_for(std::min<steady_clock::duration>(step, deadline - now));
        }
    }

    // A time-out is no failure: the bytes so far come back with failed false, possibly none at
    // all. After a failure, count still tells how many bytes arrived before it.
    LineRead Read(std::span<uint8_t> buffer, SteadyTime deadline,
                  std::chrono::milliseconds interval, const std::atomic<bool>* stop) override {
        LineRead result;
        SteadyTime gapDeadline = SteadyTime::max();
        while (result.count < buffer.size()) {
            if (stop && stop->load()) {
                result.failed = true;
                return result;
            }
            // The pause limit starts with the first byte. With an interval of 20 ms and a byte at
            // 95 ms, a deadline of 100 ms still ends the read at 100, not 115.
            const SteadyTime until = result.count ? std::min(deadline, gapDeadline) : deadline;
            const int r = WaitFor(fd_.Get(), POLLIN, until);
            if (r == 0) return result;
            // A hang-up can come together with unread data; with POLLIN set the bytes are read
            // first.
            if (r < 0 || ((r & (POLLERR | POLLHUP | POLLNVAL)) && !(r & POLLIN))) {
                result.failed = true;
                return result;
            }
            const ssize_t n =
                ::read(fd_.Get(), buffer.data() + result.count, buffer.size() - result.count);
            if (n > 0) {
                result.count += static_cast<size_t>(n);
                gapDeadline = steady_clock::now() + interval;
            } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                result.failed = true;
                return result;
            }
        }
        return result;
    }

    void Purge() override { tcflush(fd_.Get(), TCIOFLUSH); }

  private:
    UniqueFd fd_;
    LineSettings settings_;
};

// EWOULDBLOCK is what flock reports for a lock held elsewhere, EBUSY what opening a terminal
// marked exclusive gives.
SerialOpenError ErrorKind(int error) {
    switch (error) {
        case ENOENT:
        case ENODEV:
        case ENXIO:
            return SerialOpenError::NotFound;
        case EACCES:
        case EPERM:
            return SerialOpenError::PermissionDenied;
        case EBUSY:
        case EWOULDBLOCK:
            return SerialOpenError::Busy;
        default:
            return SerialOpenError::Other;
    }
}

SerialOpenResult Failure(SerialOpenError kind, const std::string& path, int error) {
    SerialOpenResult r;
    r.error = kind;
    r.message = SerialOpenMessage(kind, path, error);
    return r;
}

// USB adapters of the FTDI kind hold received bytes back for their latency timer.
void NoteLatencyTimer(const std::string& path, std::vector<std::string>& notes) {
    std::error_code ec;
    // A by-id link must be resolved first, since /sys/class/tty lists kernel names such as
    // ttyUSB0.
    const auto real = std::filesystem::canonical(path, ec);
    if (ec) return;
    const std::string name = real.filename().string();
    const auto file = std::filesystem::path("/sys/class/tty") / name / "device" / "latency_timer";
    std::ifstream in(file);
    int ms = 0;
    if (!(in >> ms) || ms <= 1) return;
    notes.push_back("Note: " + name + " holds received bytes back for " + std::to_string(ms) +
                    " ms (latency_timer); for quicker replies run: echo 1 > " + file.string());
}

// A refusal only adds a note and the line still opens, since an adapter may switch direction by
// itself.
void EnableRs485(int fd, std::vector<std::string>& notes) {
    serial_rs485 rs{};
    if (ioctl(fd, TIOCGRS485, &rs) != 0) {
        notes.push_back(
            "RS-485 direction: the driver has no RS-485 mode; the adapter must switch it itself");
        return;
    }
    // Changes only these flags in what the driver returned, so its delays stay as they were. RTS
    // is on while sending and off afterwards.
    rs.flags |= SER_RS485_ENABLED | SER_RS485_RTS_ON_SEND;
    rs.flags &= ~static_cast<uint32_t>(SER_RS485_RTS_AFTER_SEND);
    if (ioctl(fd, TIOCSRS485, &rs) != 0) {
        notes.push_back("RS-485 direction: the driver refused RTS on send (" +
                        std::string(std::strerror(errno)) + ")");
    }
}

}  // namespace

// Only ConfigureFailed and Other use error; the remaining kinds need no errno text.
std::string SerialOpenMessage(SerialOpenError kind, const std::string& path, int error) {
    switch (kind) {
        case SerialOpenError::None:
            return {};
        case SerialOpenError::NotFound:
            return path + " does not exist: check the port name or its entry in SerialPortMap";
        case SerialOpenError::PermissionDenied:
            return "Permission denied on " + path +
                   ": add the user to the group dialout (sudo usermod -aG dialout $USER), then "
                   "log out and in again";
        case SerialOpenError::Busy:
            return path +
                   " is busy: another program is using the port; close that program and "
                   "connect again";
        case SerialOpenError::NotATerminal:
            return path + " is not a serial port";
        case SerialOpenError::ConfigureFailed:
            return "Cannot set " + path +
                   " to 28800 baud, 8 data bits, 2 stop bits: " + std::strerror(error);
        case SerialOpenError::Other:
            break;
    }
    return "Cannot open " + path + ": " + std::strerror(error);
}

// The order matters: the port is claimed before its settings are touched, so a port locked by
// another program is not reconfigured. Until the line object takes over, fd closes the descriptor
// on every early return.
SerialOpenResult OpenSerialLine(const std::string& path) {
    UniqueFd fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.Valid()) return Failure(ErrorKind(errno), path, errno);
    if (!isatty(fd.Get())) return Failure(SerialOpenError::NotATerminal, path, ENOTTY);
    // Exclusive use: the lock keeps out programs that lock (also root's), TIOCEXCL every
    // further open.
    if (flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) return Failure(ErrorKind(errno), path, errno);
    if (ioctl(fd.Get(), TIOCEXCL) != 0) return Failure(ErrorKind(errno), path, errno);

    LineSettings current;
    if (!ReadLineSettings(fd.Get(), current)) {
        return Failure(SerialOpenError::ConfigureFailed, path, errno);
    }
    const LineSettings wanted = BuildLineSettings(current, LineParity::Odd);
    LineSettings applied;
    // Setting can succeed although the driver applied only part of it, so the values are read back
    // and judged below.
    if (!WriteLineSettings(fd.Get(), wanted) || !ReadLineSettings(fd.Get(), applied)) {
        return Failure(SerialOpenError::ConfigureFailed, path, errno);
    }
    // A driver may round the rate; more than 2 % off and the devices cannot read us.
    const auto off = static_cast<long>(applied.ospeed) - static_cast<long>(kLineBaud);
    // At 28800 baud the limit is 576 either way, since 576 * 50 = 28800 is not yet more than the
    // rate: 28224 to 29376 pass.
    if ((applied.cflag & CSIZE) != CS8 || !(applied.cflag & CSTOPB) ||
        std::labs(off) * 50 > static_cast<long>(kLineBaud)) {
        return Failure(SerialOpenError::ConfigureFailed, path, EINVAL);
    }
    // Drops bytes that were received before the settings held.
    tcflush(fd.Get(), TCIOFLUSH);

    SerialOpenResult result;
    const int dtr = TIOCM_DTR;
    ioctl(fd.Get(), TIOCMBIS, &dtr);  // a pseudo-terminal has no modem lines
    EnableRs485(fd.Get(), result.notes);
    NoteLatencyTimer(path, result.notes);
    // Hands over the settings read back, so that SetParity starts from what the driver reported,
    // not from what was asked for.
    result.line = std::make_unique<LinuxSerialLine>(std::move(fd), applied);
    return result;
}

}  // namespace trovana::platform
