/*
 * Raises real termination signals in the test process and checks that a TerminationPipe turns each
 * into one successful wait, and that destroying the pipe leaves the earlier SIGTERM handler in
 * place.
 */
#include "platform/posix/session/termination_pipe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>

namespace tav {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

TEST(TerminationPipe, EachTerminationSignalIsHeardOnceAndAQuietWaitLastsItsTime) {
    TerminationPipe pipe;
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        ASSERT_EQ(std::raise(signal), 0);
        EXPECT_TRUE(pipe.waitFor(milliseconds{1000})) << signal;
        // A zero wait only polls: the wait before it must have used the signal up.
        EXPECT_FALSE(pipe.waitFor(milliseconds{0})) << signal;
    }
    const auto start = steady_clock::now();
    EXPECT_FALSE(pipe.waitFor(milliseconds{50}));
    EXPECT_GE(steady_clock::now() - start, milliseconds{50});
}

TEST(TerminationPipe, GivesTheSignalsBackWhenItGoes) {
    struct sigaction before{};
    sigaction(SIGTERM, nullptr, &before);
    { TerminationPipe pipe; }
    struct sigaction after{};
    sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace
}  // namespace tav
