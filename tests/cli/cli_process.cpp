/*
 * Starts a program with stdout and stderr on a pipe each, collects both while it runs and turns
 * the way it ended into a result. One poll loop serves both pipes, because a child blocked on a
 * full stderr pipe would never finish its stdout. The order is spawn, read, close, kill if late,
 * reap.
 */
#include "cli_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "test_support.h"

extern char** environ;

namespace trovana::testing {

CliResult RunTrovanaCli(const std::vector<std::string>& args) {
    const std::string program = (BuildDir() / "trovana-cli").string();
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    CliResult r;
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return r;
    if (::pipe2(err, O_CLOEXEC) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        return r;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copies made as 1 and 2 lose the close-on-exec flag; the pipe descriptors themselves
    // vanish at exec.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    // Counts the pipes not yet at their end; 0 after a failed spawn, so the loop is skipped.
    int open = spawned == 0 ? 2 : 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (open > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0 || ::poll(fds, 2, static_cast<int>(left)) <= 0) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buf[4096];
            const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                (i == 0 ? r.out : r.err).append(buf, static_cast<size_t>(n));
            } else {
                ::close(fds[i].fd);
                // poll ignores a negative descriptor, and the closing loop below skips it.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (auto& f : fds) {
        if (f.fd >= 0) ::close(f.fd);
    }
    if (spawned != 0) return r;
    if (open > 0) ::kill(pid, SIGKILL);  // out of time
    int status = 0;
    // A child ended by a signal or the deadline keeps the exit code -1.
    if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && open == 0)
        r.exitCode = WEXITSTATUS(status);
    return r;
}

}  // namespace trovana::testing
