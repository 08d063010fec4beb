/*
 * Raises SIGTERM and SIGINT in the test process itself and checks that they end up as a flag and a
 * readable descriptor.
 */
#include "platform/termination_signal.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <csignal>

namespace trovana::platform {
namespace {

bool Readable(int fd, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, timeoutMs) == 1 && (p.revents & POLLIN);
}

TEST(TerminationSignals, SetTheFlagAndWakeThePollInsteadOfEndingTheProcess) {
    // Must come before the first raise, whose default action would end the test process.
    CatchTerminationSignals();
    const auto fd = PollableTerminationSignals();
    ASSERT_TRUE(fd);
    EXPECT_EQ(PollableTerminationSignals(), fd);
    EXPECT_FALSE(TerminationRequested());
    EXPECT_FALSE(Readable(*fd, 0));
    for (const int signal : {SIGTERM, SIGINT, SIGTERM}) {
        ASSERT_EQ(std::raise(signal), 0);
        EXPECT_TRUE(TerminationRequested());
        EXPECT_TRUE(Readable(*fd, 1000));
        // Draining empties the descriptor but leaves the request standing, so a later signal can
        // wake the poll again.
        DrainTerminationSignals();
        EXPECT_FALSE(Readable(*fd, 0));
        EXPECT_TRUE(TerminationRequested());
    }
}

}  // namespace
}  // namespace trovana::platform
