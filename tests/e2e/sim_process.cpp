/*
 * Runs the simulator program as a child whose standard input and output are two pipes held here.
 * Start spawns it and reads lines until the ready line; Command writes one line and returns the
 * next line of output, so an answer left unread would be taken for that of the next command. Both
 * read through ReadLine and its one buffer. Stop ends the child, closes the pipes and resets the
 * ids, so the destructor may call it again without effect.
 */
#include "sim_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "test_support.h"

extern char** environ;

namespace trovana::testing {

using Clock = std::chrono::steady_clock;

SimProcess::~SimProcess() {
    Stop();
}

bool SimProcess::Start(const std::vector<std::string>& args, std::chrono::milliseconds within) {
    int toChild[2];
    int fromChild[2];
    // Close-on-exec keeps these four descriptors out of the child; the copies that dup2 puts on
    // its standard input and output do not carry the flag.
    if (pipe2(toChild, O_CLOEXEC) != 0) return false;
    if (pipe2(fromChild, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
    const std::string program = (BuildDir() / "trovana-sim").string();
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    all.push_back("--stdin");
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const int r = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent gives up the child's ends: if it kept the write end of the output pipe, the
    // child's exit would not show as end of file in ReadLine.
    close(toChild[0]);
    close(fromChild[1]);
    in_ = toChild[1];
    out_ = fromChild[0];
    if (r != 0) {
        pid_ = -1;
        return false;
    }
    const auto end = Clock::now() + within;
    while (Clock::now() < end) {
        const auto line =
            ReadLine(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()));
        if (!line) return false;
        if (*line == "trovana-sim: ready") return true;
        startLines_.push_back(*line);
    }
    return false;
}

std::optional<std::string> SimProcess::ReadLine(std::chrono::milliseconds within) {
    const auto end = Clock::now() + within;
    for (;;) {
        // One read can bring several lines or part of one; what follows the first newline stays
        // buffered for the next call.
        if (const auto nl = buffer_.find('\n'); nl != std::string::npos) {
            std::string line = buffer_.substr(0, nl);
            buffer_.erase(0, nl + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        if (out_ < 0 || left.count() <= 0) return std::nullopt;
        pollfd p{out_, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
        char buf[4096];
        const ssize_t n = read(out_, buf, sizeof buf);
        if (n <= 0) return std::nullopt;
        buffer_.append(buf, static_cast<size_t>(n));
    }
}

std::optional<std::string> SimProcess::Command(const std::string& line,
                                               std::chrono::milliseconds within) {
    const std::string text = line + "\n";
    if (in_ < 0 || write(in_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        return std::nullopt;
    }
    return ReadLine(within);
}

int SimProcess::Stop() {
    if (pid_ <= 0) return -1;
    kill(pid_, SIGTERM);
    int status = 0;
    int result = -1;
    // 300 rounds of 10 ms: about 3 s to leave on SIGTERM.
    for (int i = 0; i < 300; ++i) {
        const pid_t r = waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            result = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            break;
        }
        usleep(10000);
    }
    // A result of -1 also stands for a child ended by a signal. That one is already reaped, so
    // waitpid does not return 0 and no kill goes to its old id.
    if (result == -1 && waitpid(pid_, &status, WNOHANG) == 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
    }
    pid_ = -1;
    if (in_ >= 0) close(in_);
    if (out_ >= 0) close(out_);
    in_ = out_ = -1;
    return result;
}

// Port 0 in the zeroed address lets the kernel choose, and getsockname tells which port it took.
// The socket is closed so that the caller can bind the port.
uint16_t FreeUdpPort() {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    socklen_t len = sizeof sa;
    getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
    close(fd);
    return ntohs(sa.sin_port);
}

}  // namespace trovana::testing
