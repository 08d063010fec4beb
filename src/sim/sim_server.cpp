#include "sim/sim_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <optional>

#include "platform/pty.h"
#include "platform/termination_signal.h"
#include "platform/udp_socket.h"
#include "platform/unique_fd.h"

namespace trovana::sim {

namespace {

using Clock = std::chrono::steady_clock;
using platform::UniqueFd;

// The bus falls quiet in the middle of a request: what came so far is dropped.
constexpr auto kBusGap = std::chrono::milliseconds(50);
// Replies from a "foreign" address leave from here.
constexpr const char* kForeignAddress = "127.0.0.253";

sockaddr_in SocketAddress(uint32_t address, uint16_t port) {
    // The project's form keeps a.b.c.d with a in the lowest byte: the bytes in memory are the
    // network order on every host this runs on, but compute it anyway.
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    const uint32_t host = (address & 0xFFu) << 24 | ((address >> 8) & 0xFFu) << 16 |
                          ((address >> 16) & 0xFFu) << 8 | (address >> 24);
    sa.sin_addr.s_addr = htonl(host);
    return sa;
}

std::string Text(uint32_t address) {
    return std::to_string(address & 0xFF) + "." + std::to_string((address >> 8) & 0xFF) + "." +
           std::to_string((address >> 16) & 0xFF) + "." + std::to_string(address >> 24);
}

// On failure the returned descriptor is invalid and `error` holds the reason; on success `error`
// is left as it was.
UniqueFd BoundSocket(uint32_t address, uint16_t port, std::string& error) {
    UniqueFd fd(::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd.Valid()) {
        error = std::strerror(errno);
        return fd;
    }
    // No SO_REUSEADDR: on a datagram socket it would let a second simulator share the address
    // and port, and the two would take each other's requests.
    const sockaddr_in sa = SocketAddress(address, port);
    if (::bind(fd.Get(), reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0) {
        // Saved first, because building the message may change errno.
        const int why = errno;
        error =
            "cannot bind " + Text(address) + ":" + std::to_string(port) + ": " + std::strerror(why);
        if (why == EADDRINUSE) error += " (another simulator, or another program, holds it)";
        fd.Reset();
    }
    return fd;
}

uint16_t BoundPort(const UniqueFd& fd) {
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    if (::getsockname(fd.Get(), reinterpret_cast<sockaddr*>(&sa), &len) != 0) return 0;
    return ntohs(sa.sin_port);
}

// A reply waiting for its time. It has its own copy of the bytes but only borrows the descriptor,
// which a member of Server owns. For the terminal `to` is zeroed and not used.
struct Pending {
    Clock::time_point due;
    int fd;  // socket or the terminal's master side
    bool datagram;
    sockaddr_in to;
    Bytes bytes;
};

class Server {
  public:
    Server(SimPlant& plant, const ServerSetup& setup, std::FILE* out)
        : plant_(plant), setup_(setup), out_(out) {}
    int Run();

  private:
    bool Setup();
    void Say(const std::string& text) {
        std::fputs(text.c_str(), out_);
        std::fflush(out_);
    }
    // Why the simulator cannot start: on standard error, where a caller looks for it.
    bool Refuse(const std::string& text) {
        std::fputs(text.c_str(), stderr);
        std::fflush(stderr);
        return false;
    }
    // Binds every device at `port` (0: the first one's free port) and checks the addresses to
    // keep free; `bound` is the port. false with the reason in `error`, nothing left bound.
    bool BindDevices(uint16_t port, uint16_t& bound, std::string& error);
    void Received(const Request& request);
    void Datagram(int fd);
    void Bus();
    void ControlDatagram();
    void StdinLine();
    void Send(const Outgoing& o, int fd, bool datagram, const sockaddr_in& to);
    void Deliver(const Pending& p);
    int PollTimeoutMs(Clock::time_point now) const;

    SimPlant& plant_;
    const ServerSetup& setup_;
    std::FILE* out_;
    int signals_ = -1;  // readable after SIGINT or SIGTERM
    std::vector<UniqueFd> sockets_;
    // Invalid without UDP devices or when its bind failed; Send then uses the socket the request
    // came in on.
    UniqueFd foreign_;
    UniqueFd control_;
    std::optional<platform::PtyPair> pty_;
    BusRequestParser bus_;
    // Time of the last successful read from the terminal; it matters only while bus_ holds an
    // unfinished request.
    Clock::time_point lastBusByte_{};
    std::string stdinBuffer_;
    bool stdinOpen_ = false;
    std::vector<Pending> pending_;
    // Empty means no time limit.
    std::optional<Clock::time_point> end_;
};

bool Server::Setup() {
    std::signal(SIGPIPE, SIG_IGN);
    const auto signals = platform::PollableTerminationSignals();
    if (!signals) {
        return Refuse(std::string("trovana-sim: no signal descriptor: ") + std::strerror(errno) +
                      "\n");
    }
    signals_ = *signals;
    if (setup_.serial) {
        pty_ = platform::OpenPtyPair();
        if (!pty_) return Refuse("trovana-sim: no pseudo-terminal available\n");
        // The first line: what the PC side opens.
        Say(pty_->slavePath + "\n");
    }
    std::string error;
    if (!setup_.udpDevices.empty()) {
        // Port 0: the system's free port of the first device, when every other address has it
        // free too; else another.
        constexpr int kTries = 20;
        uint16_t port = setup_.port;
        for (int attempt = 0;; ++attempt) {
            if (BindDevices(setup_.port == 0 ? 0 : port, port, error)) break;
            if (setup_.port != 0 || attempt + 1 == kTries) return Refuse(error);
        }
        for (const auto& [device, address] : setup_.udpDevices) {
            Say("trovana-sim: device " + std::to_string(device) + " on " + Text(address) + ":" +
                std::to_string(port) + "\n");
        }
        foreign_ = BoundSocket(*platform::ParseIpv4(kForeignAddress), 0, error);
    }
    if (!setup_.control.empty()) {
        std::string host = "127.0.0.1";
        std::string port = setup_.control;
        if (const auto colon = setup_.control.rfind(':'); colon != std::string::npos) {
            host = setup_.control.substr(0, colon);
            port = setup_.control.substr(colon + 1);
        }
        const auto address = platform::ParseIpv4(host);
        const long p = std::strtol(port.c_str(), nullptr, 10);
        if (!address || port.empty() || port.find_first_not_of("0123456789") != std::string::npos ||
            p > 65535) {
            return Refuse("trovana-sim: --control " + setup_.control + " is no [ADDR:]PORT\n");
        }
        control_ = BoundSocket(*address, static_cast<uint16_t>(p), error);
        if (!control_.Valid()) return Refuse("trovana-sim: control: " + error + "\n");
        Say("trovana-sim: control commands on " + host + ":" + std::to_string(BoundPort(control_)) +
            "\n");
    }
    stdinOpen_ = setup_.stdinCommands;
    if (setup_.seconds > 0) {
        end_ = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                  std::chrono::duration<double>(setup_.seconds));
    }
    Say("trovana-sim: ready\n");
    return true;
}

bool Server::BindDevices(uint16_t port, uint16_t& bound, std::string& error) {
    sockets_.clear();
    bound = port;
    for (const auto& [device, address] : setup_.udpDevices) {
        UniqueFd fd = BoundSocket(address, bound, error);
        if (!fd.Valid()) {
            error = "trovana-sim: device " + std::to_string(device) + ": " + error + "\n";
            sockets_.clear();
            return false;
        }
        if (bound == 0) bound = BoundPort(fd);
        sockets_.push_back(std::move(fd));
    }
    for (const uint32_t address : setup_.keepFree) {
        if (BoundSocket(address, bound, error).Valid()) continue;
        error = "trovana-sim: the PC side's address: " + error + "\n";
        sockets_.clear();
        return false;
    }
    return true;
}

// Without a delay the reply leaves right here, so it can overtake an earlier one still held in
// pending_.
void Server::Send(const Outgoing& o, int fd, bool datagram, const sockaddr_in& to) {
    Pending p{Clock::now() + std::chrono::milliseconds(o.delayMs), fd, datagram, to, o.bytes};
    // Only the sending socket changes; the reply still goes to the requester. On the bus the flag
    // has no effect.
    if (datagram && o.foreign && foreign_.Valid()) p.fd = foreign_.Get();
    if (o.delayMs == 0) {
        Deliver(p);
        return;
    }
    pending_.push_back(std::move(p));
}

// Results are not checked: a reply that cannot be sent is lost, and the loop goes on.
void Server::Deliver(const Pending& p) {
    if (p.datagram) {
        ::sendto(p.fd, p.bytes.data(), p.bytes.size(), MSG_DONTWAIT,
                 reinterpret_cast<const sockaddr*>(&p.to), sizeof p.to);
    } else {
        // A PC that does not read loses the reply, as on a real bus.
        [[maybe_unused]] const ssize_t n = ::write(p.fd, p.bytes.data(), p.bytes.size());
    }
}

// Replies leave through the socket the request arrived on, so the PC sees them come from the
// address it asked. Which device answers depends on the address inside the request, not on this
// socket.
void Server::Datagram(int fd) {
    // At most a burst per wake-up: the loop stays responsive to the other descriptors.
    for (int i = 0; i < 64; ++i) {
        uint8_t buf[512];
        sockaddr_in from{};
        socklen_t len = sizeof from;
        // MSG_TRUNC returns the real length of the datagram: one of 600 bytes gives 600, exceeds
        // the buffer and is skipped below instead of being parsed cut short.
        const ssize_t n = ::recvfrom(fd, buf, sizeof buf, MSG_DONTWAIT | MSG_TRUNC,
                                     reinterpret_cast<sockaddr*>(&from), &len);
        if (n < 0) return;
        if (static_cast<size_t>(n) > sizeof buf) continue;
        const auto request = ParseUdpRequest({buf, static_cast<size_t>(n)});
        if (!request) continue;
        Received(*request);
        if (const auto o = plant_.Answer(*request, false)) Send(*o, fd, true, from);
    }
}

// Reads what is there, then answers each complete request. The read loop relies on a non-blocking
// master side: the read after the last byte has to return rather than wait, or the other
// descriptors would starve.
void Server::Bus() {
    const int fd = pty_->master.Get();
    for (int i = 0; i < 64; ++i) {
        uint8_t buf[512];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) break;
        bus_.Feed({buf, static_cast<size_t>(n)});
        lastBusByte_ = Clock::now();
    }
    // A read may end in the middle of a request or bring several, so the parser keeps the rest for
    // the next wake-up.
    while (const auto request = bus_.Next()) {
        Received(*request);
        if (const auto o = plant_.Answer(*request, true)) Send(*o, fd, false, sockaddr_in{});
    }
}

void Server::Received(const Request& r) {
    if (!setup_.verbose) return;
    static const char* digits = "0123456789ABCDEF";
    std::string line =
        "request device " + std::to_string(r.address) + " " + KindName(KindOf(r)) + ":";
    const uint8_t head[] = {r.function};
    // Index 0 is the function byte, followed by at most eight data bytes. A request with ten data
    // bytes prints nine hex pairs and " ...".
    for (size_t i = 0; i < 1 + std::min<size_t>(r.data.size(), 8); ++i) {
        const uint8_t b = i == 0 ? head[0] : r.data[i - 1];
        line += ' ';
        line += digits[b >> 4];
        line += digits[b & 15];
    }
    Say(line + (r.data.size() > 8 ? " ...\n" : "\n"));
}

void Server::ControlDatagram() {
    char buf[1024];
    sockaddr_in from{};
    socklen_t len = sizeof from;
    const ssize_t n = ::recvfrom(control_.Get(), buf, sizeof buf - 1, MSG_DONTWAIT,
                                 reinterpret_cast<sockaddr*>(&from), &len);
    if (n <= 0) return;
    std::string answer = plant_.Command(std::string(buf, static_cast<size_t>(n)));
    // The sender gets a datagram back even when the command has nothing to say.
    if (answer.empty()) answer = "\n";
    ::sendto(control_.Get(), answer.data(), answer.size(), MSG_DONTWAIT,
             reinterpret_cast<const sockaddr*>(&from), sizeof from);
}

void Server::StdinLine() {
    char buf[1024];
    const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    if (n <= 0) {
        stdinOpen_ = false;  // the simulator goes on without commands
        return;
    }
    stdinBuffer_.append(buf, static_cast<size_t>(n));
    // A read may hold several lines or part of one: after "a\nb" the command "a" runs and "b"
    // waits for its newline.
    for (size_t nl; (nl = stdinBuffer_.find('\n')) != std::string::npos;) {
        const std::string line = stdinBuffer_.substr(0, nl);
        stdinBuffer_.erase(0, nl + 1);
        Say(plant_.Command(line));
    }
    // Keeps input that never sends a newline from growing the buffer without bound.
    if (stdinBuffer_.size() > 4096) stdinBuffer_.clear();
}

// Picks the earliest of the end of the run, the due times of held replies and the end of the bus
// gap. With none of them it returns -1, which lets poll() wait for input alone.
int Server::PollTimeoutMs(Clock::time_point now) const {
    std::optional<Clock::time_point> next = end_;
    for (const Pending& p : pending_) {
        if (!next || p.due < *next) next = p.due;
    }
    if (bus_.Pending() && (!next || lastBusByte_ + kBusGap < *next)) next = lastBusByte_ + kBusGap;
    if (!next) return -1;
    if (*next <= now) return 0;
    // Rounded up: 0.4 ms left becomes 1 ms. Rounding down to 0 would make the loop spin until the
    // deadline.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(*next - now).count();
    // The cap keeps the value within int; waking early does no harm, as the next pass computes the
    // timeout anew.
    return static_cast<int>(std::min<long long>(ms, 60000));
}

int Server::Run() {
    if (!Setup()) return 2;
    for (;;) {
        std::vector<pollfd> fds;
        fds.push_back({signals_, POLLIN, 0});
        const size_t firstSocket = fds.size();
        for (const auto& s : sockets_)
            fds.push_back({s.Get(), POLLIN, 0});
        // poll() skips negative descriptors and leaves their revents at 0. The last three slots
        // therefore always exist, and an unused one never triggers its handler.
        const int busFd = pty_ ? pty_->master.Get() : -1;
        fds.push_back({busFd, POLLIN, 0});
        fds.push_back({control_.Valid() ? control_.Get() : -1, POLLIN, 0});
        fds.push_back({stdinOpen_ ? STDIN_FILENO : -1, POLLIN, 0});
        // With two device sockets the list has six entries: signals at 0, sockets at 1 and 2, bus
        // at 3, control at 4, standard input at 5.
        const size_t busAt = fds.size() - 3;

        const int r = ::poll(fds.data(), fds.size(), PollTimeoutMs(Clock::now()));
        if (r < 0 && errno != EINTR) return 2;
        if (platform::TerminationRequested()) break;
        for (size_t i = 0; i < sockets_.size(); ++i) {
            if (fds[firstSocket + i].revents & POLLIN) Datagram(sockets_[i].Get());
        }
        if (fds[busAt].revents & POLLIN) Bus();
        if (fds[busAt + 1].revents & POLLIN) ControlDatagram();
        // A closed pipe may report POLLHUP alone. StdinLine has to run then to see the end of
        // input and clear stdinOpen_; otherwise poll() would return at once on each pass.
        if (fds[busAt + 2].revents & (POLLIN | POLLHUP)) StdinLine();

        const auto now = Clock::now();
        // Checked after Bus, so bytes read in this pass have already renewed the time and their
        // request is kept.
        if (bus_.Pending() && now >= lastBusByte_ + kBusGap) bus_.Reset();
        // Stable, so replies due at the same moment leave in the order they were queued.
        std::stable_sort(pending_.begin(), pending_.end(),
                         [](const Pending& a, const Pending& b) { return a.due < b.due; });
        size_t done = 0;
        while (done < pending_.size() && pending_[done].due <= now)
            Deliver(pending_[done++]);
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(done));
        // Tested last: replies already due still go out, while those due later are dropped when
        // the run ends.
        if (plant_.QuitRequested() || (end_ && now >= *end_)) break;
    }
    Say("trovana-sim: ended\n");
    return 0;
}

}  // namespace

int RunServer(SimPlant& plant, const ServerSetup& setup, std::FILE* out) {
    return Server(plant, setup, out).Run();
}

}  // namespace trovana::sim
