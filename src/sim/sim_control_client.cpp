#include "sim/sim_control_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "platform/unique_fd.h"

namespace trovana::sim {

namespace {

constexpr auto kAnswerWithin = std::chrono::milliseconds(3000);

}  // namespace

int RunControlClient(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    if (args.size() < 2) {
        std::fputs("trovana-sim control [ADDR:]PORT COMMAND...  (e.g. control 20000 status)\n",
                   err);
        return 2;
    }
    std::string host = "127.0.0.1";
    std::string port = args[0];
    if (const auto colon = port.rfind(':'); colon != std::string::npos) {
        host = port.substr(0, colon);
        port = port.substr(colon + 1);
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    const long p = port.empty() || port.find_first_not_of("0123456789") != std::string::npos
                       ? 0
                       : std::strtol(port.c_str(), nullptr, 10);
    if (p <= 0 || p > 65535 || ::inet_pton(AF_INET, host.c_str(), &to.sin_addr) != 1) {
        std::fprintf(err, "trovana-sim control: %s is no [ADDR:]PORT\n", args[0].c_str());
        return 2;
    }
    to.sin_port = htons(static_cast<uint16_t>(p));
    std::string command;
    for (size_t i = 1; i < args.size(); ++i)
        command += (i > 1 ? " " : "") + args[i];

    platform::UniqueFd fd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    // Connected, so that only the simulator's answer is taken, and a port nobody holds is told.
    if (!fd.Valid() ||
        ::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0 ||
        ::send(fd.Get(), command.data(), command.size(), 0) !=
            static_cast<ssize_t>(command.size())) {
        std::fprintf(err, "trovana-sim control: cannot send to %s:%ld: %s\n", host.c_str(), p,
                     std::strerror(errno));
        return 1;
    }
    const auto end = std::chrono::steady_clock::now() + kAnswerWithin;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        pollfd pfd{fd.Get(), POLLIN, 0};
        const int r = left.count() > 0 ? ::poll(&pfd, 1, static_cast<int>(left.count())) : 0;
        if (r < 0 && errno == EINTR) continue;
        char buf[65536];
        const ssize_t n = r > 0 ? ::recv(fd.Get(), buf, sizeof buf, 0) : -1;
        if (n >= 0) {
            std::fwrite(buf, 1, static_cast<size_t>(n), out);
            return 0;
        }
        const bool refused = r > 0 && errno == ECONNREFUSED;
        std::fprintf(err,
                     "trovana-sim control: %s from %s:%ld (is a simulator running with "
                     "--control %ld?)\n",
                     refused ? "nobody takes commands" : "no answer", host.c_str(), p, p);
        return 1;
    }
}

}  // namespace trovana::sim
