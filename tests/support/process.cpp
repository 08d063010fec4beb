#include "process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "test_support.h"

extern char** environ;

namespace trovana::testing {

namespace {

using Clock = std::chrono::steady_clock;

// Starts a program of the build directory with the given standard streams (-1: unchanged).
pid_t Spawn(const std::string& name, const std::vector<std::string>& args, int inFd, int outFd,
            int errFd) {
    const std::string program = (BuildDir() / name).string();
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (inFd >= 0) posix_spawn_file_actions_adddup2(&actions, inFd, STDIN_FILENO);
    if (outFd >= 0) posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
    if (errFd >= 0) posix_spawn_file_actions_adddup2(&actions, errFd, STDERR_FILENO);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// Waits for the end until the deadline, then kills; the exit status or -1.
int Reap(pid_t pid, Clock::time_point deadline) {
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        ::usleep(10000);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Reads what is there; false at the end of the stream.
bool ReadSome(int fd, std::string& into) {
    char buf[4096];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) return false;
    into.append(buf, static_cast<size_t>(n));
    return true;
}

int Millis(Clock::time_point end) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    return static_cast<int>(std::max<long>(0, left.count()));
}

}  // namespace

ProcessResult RunProgram(const std::string& name, const std::vector<std::string>& args,
                         std::chrono::seconds limit) {
    ProcessResult r;
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return r;
    if (::pipe2(err, O_CLOEXEC) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        return r;
    }
    const pid_t pid = Spawn(name, args, -1, out[1], err[1]);
    ::close(out[1]);
    ::close(err[1]);
    const auto deadline = Clock::now() + limit;
    if (pid > 0) {
        pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
        int open = 2;
        while (open > 0) {
            const int left = Millis(deadline);
            if (left <= 0 || ::poll(fds, 2, left) <= 0) break;
            for (int i = 0; i < 2; ++i) {
                if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
                if (!ReadSome(fds[i].fd, i == 0 ? r.out : r.err)) {
                    fds[i].fd = -1;
                    --open;
                }
            }
        }
        r.exitCode = Reap(pid, deadline);
    }
    ::close(out[0]);
    ::close(err[0]);
    return r;
}

ProcessResult RunProgramOnTerminal(const std::string& name, const std::vector<std::string>& args,
                                   std::chrono::seconds limit) {
    ProcessResult r;
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0) return r;
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        ::close(master);
        return r;
    }
    const char* path = ::ptsname(master);
    const int slave = path != nullptr ? ::open(path, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
    if (slave < 0) {
        ::close(master);
        return r;
    }
    const pid_t pid = Spawn(name, args, -1, slave, slave);
    ::close(slave);
    const auto deadline = Clock::now() + limit;
    if (pid > 0) {
        pollfd fd{master, POLLIN, 0};
        // The master reads until every writer of the terminal has gone (EIO) or time is up.
        for (;;) {
            const int left = Millis(deadline);
            if (left <= 0 || ::poll(&fd, 1, left) <= 0) break;
            if (!ReadSome(master, r.out)) break;
        }
        r.exitCode = Reap(pid, deadline);
    }
    ::close(master);
    return r;
}

ChildProcess::~ChildProcess() {
    Stop();
}

bool ChildProcess::Start(const std::string& name, const std::vector<std::string>& args) {
    int toChild[2], fromChild[2];
    if (::pipe2(toChild, O_CLOEXEC) != 0) return false;
    if (::pipe2(fromChild, O_CLOEXEC) != 0) {
        ::close(toChild[0]);
        ::close(toChild[1]);
        return false;
    }
    pid_ = Spawn(name, args, toChild[0], fromChild[1], -1);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    in_ = toChild[1];
    out_ = fromChild[0];
    return pid_ > 0;
}

std::optional<std::string> ChildProcess::ReadLine(std::chrono::milliseconds within) {
    const auto end = Clock::now() + within;
    for (;;) {
        if (const auto nl = buffer_.find('\n'); nl != std::string::npos) {
            std::string line = buffer_.substr(0, nl);
            buffer_.erase(0, nl + 1);
            return line;
        }
        const int left = Millis(end);
        if (out_ < 0 || left <= 0) return std::nullopt;
        pollfd p{out_, POLLIN, 0};
        if (::poll(&p, 1, left) <= 0) return std::nullopt;
        if (!ReadSome(out_, buffer_)) return std::nullopt;
    }
}

bool ChildProcess::WriteLine(const std::string& line) {
    const std::string text = line + "\n";
    return in_ >= 0 && ::write(in_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

int ChildProcess::Stop() {
    if (pid_ <= 0) return -1;
    ::kill(pid_, SIGTERM);
    const int result = Reap(pid_, Clock::now() + std::chrono::seconds(3));
    pid_ = -1;
    if (in_ >= 0) ::close(in_);
    if (out_ >= 0) ::close(out_);
    in_ = out_ = -1;
    return result;
}

bool SimProcess::Start(const std::vector<std::string>& args, std::chrono::milliseconds within) {
    startLines_.clear();
    std::vector<std::string> all = args;
    all.push_back("--stdin");
    if (!child_.Start("trovana-sim", all)) return false;
    const auto end = Clock::now() + within;
    while (Clock::now() < end) {
        const auto line = child_.ReadLine(std::chrono::milliseconds(Millis(end)));
        if (!line) return false;
        if (*line == "trovana-sim: ready") return true;
        startLines_.push_back(*line);
    }
    return false;
}

std::optional<std::string> SimProcess::Command(const std::string& line,
                                               std::chrono::milliseconds within) {
    if (!child_.WriteLine(line)) return std::nullopt;
    return child_.ReadLine(within);
}

std::optional<unsigned long> SimProcess::Writes(unsigned devices) {
    unsigned long sum = 0;
    for (unsigned d = 1; d <= devices; ++d) {
        for (const std::string kind : {"write-table", "write-param"}) {
            // "OK device 5 requests write-table 0"
            const std::string answer =
                Command("requests " + std::to_string(d) + " " + kind).value_or("");
            const size_t at = answer.find(" " + kind + " ");
            if (answer.rfind("OK", 0) != 0 || at == std::string::npos) return std::nullopt;
            sum += std::stoul(answer.substr(at + kind.size() + 2));
        }
    }
    return sum;
}

uint16_t FreeUdpPort() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    // On every address: the simulator binds the port on several loopback addresses and the
    // program on one more, so a port some program holds on any of them is no use.
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_ANY);
    socklen_t len = sizeof sa;
    uint16_t port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len) == 0) {
        port = ntohs(sa.sin_port);
    }
    ::close(fd);
    return port;
}

}  // namespace trovana::testing
