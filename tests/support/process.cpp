/*
 * Starts programs of the build directory with their output redirected, collects that output and
 * reaps the processes. RunProgram handles a whole run under a single deadline, while
 * BackgroundProcess keeps a program alive between calls and gathers its output only inside
 * WaitForOutput. Both go through Spawn, which returns -1 on failure, and Reap, which kills a
 * process that outlives its deadline.
 */
#include "process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "test_support.h"

extern char** environ;

namespace trovana::testing {

namespace {

using Clock = std::chrono::steady_clock;

pid_t Spawn(const std::string& name, const std::vector<std::string>& args, int outFd, int errFd) {
    const std::string program = (BuildDir() / name).string();
    std::vector<char*> argv;
    // The argument array wants non-const pointers; they point into program and args, which outlive
    // the call.
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The pipe ends are close-on-exec, but the duplicates made here are not, so the child keeps
    // them only as its standard output and error.
    posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    posix_spawn_file_actions_adddup2(&actions, errFd, 2);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// Checks every 10 ms whether the process has ended. A process past the deadline is killed and
// still waited for, so that no zombie stays; it gives -1, as does one ended by a signal.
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
    const pid_t pid = Spawn(name, args, out[1], err[1]);
    ::close(out[1]);
    ::close(err[1]);
    // The parent's write ends are closed by now; if they stayed open, the reads below would never
    // see the end of the stream. The deadline covers both reading and reaping.
    const auto deadline = Clock::now() + limit;
    if (pid > 0) {
        pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
        int open = 2;
        // Both pipes are drained together, because a child blocked on a full error pipe would
        // never finish its output.
        while (open > 0) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0 || ::poll(fds, 2, static_cast<int>(left.count())) <= 0) break;
            for (int i = 0; i < 2; ++i) {
                // A closed pipe may report only POLLHUP, and it takes a read to notice the end.
                if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
                if (!ReadSome(fds[i].fd, i == 0 ? r.out : r.err)) {
                    // poll skips negative descriptors, so the other stream can go on alone.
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

BackgroundProcess::BackgroundProcess(const std::string& name,
                                     const std::vector<std::string>& args) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return;
    // Standard error is discarded, so the child cannot block on a pipe that nobody reads.
    const int devnull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    pid_ = Spawn(name, args, out[1], devnull);
    ::close(out[1]);
    if (devnull >= 0) ::close(devnull);
    outFd_ = out[0];
    ::fcntl(outFd_, F_SETFL, O_NONBLOCK);
}

BackgroundProcess::~BackgroundProcess() {
    Stop();
    if (outFd_ >= 0) ::close(outFd_);
}

// Searches everything collected so far, so a text split between two reads is found, and one that
// arrived before the call returns true at once.
bool BackgroundProcess::WaitForOutput(const std::string& text, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (out_.find(text) == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0 || outFd_ < 0) return false;
        pollfd fd{outFd_, POLLIN, 0};
        if (::poll(&fd, 1, static_cast<int>(left.count())) <= 0) return false;
        if (!ReadSome(outFd_, out_)) return out_.find(text) != std::string::npos;
    }
    return true;
}

int BackgroundProcess::Stop() {
    if (pid_ <= 0) return exitCode_;
    ::kill(pid_, SIGTERM);
    // A program that does not handle SIGTERM dies by the signal and gives -1, not an exit code.
    exitCode_ = Reap(pid_, Clock::now() + std::chrono::seconds(5));
    // Makes a second Stop, such as the destructor's, return the stored code without signalling an
    // id that may have been reused.
    pid_ = -1;
    return exitCode_;
}

}  // namespace trovana::testing
