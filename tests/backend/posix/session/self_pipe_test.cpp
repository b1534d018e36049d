/*
 * Checks that wake-ups sent through a SelfPipe from several threads make its read end readable
 * until one drain empties it, and that a failure to create the pipe is reported with its cause.
 */
#include "platform/posix/session/self_pipe.h"

#include "fakes/no_descriptor_left.h"

#include <fcntl.h>
#include <poll.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace tav {
namespace {

bool readable(const SelfPipe& pipe) {
    // The zero timeout makes this a look at the present state, with no waiting.
    pollfd ready{pipe.readEnd(), POLLIN, 0};
    return ::poll(&ready, 1, 0) == 1;
}

// Far more wake-ups than a pipe holds, from several threads at once: none blocks, and one drain
// takes them all.
TEST(SelfPipe, NotifiesFromAnyThreadWithoutBlockingAndDrainsAtOnce) {
    const SelfPipe pipe{"test pipe"};
    EXPECT_FALSE(pipe.drain());
    std::vector<std::jthread> notifiers;
    for (int thread = 0; thread < 4; ++thread)
        notifiers.emplace_back([&pipe] {
            for (int i = 0; i < 100'000; ++i) pipe.notify();
        });
    // Destroying the jthreads joins them, so no notify can arrive after the drain.
    notifiers.clear();
    EXPECT_TRUE(readable(pipe));
    EXPECT_TRUE(pipe.drain());
    EXPECT_FALSE(readable(pipe));
    EXPECT_FALSE(pipe.drain());
    EXPECT_NE(::fcntl(pipe.readEnd(), F_GETFD) & FD_CLOEXEC, 0) << "what we start must not hold it";
}

TEST(SelfPipe, NoPipeToBeHadIsAnErrorThatSaysWhy) {
    std::string message;
    try {
        // Must be alive when the pipe is constructed; unwinding ends it before the message is
        // compared.
        const NoDescriptorLeft none;
        const SelfPipe pipe{"test pipe"};
    } catch (const std::runtime_error& failure) {
        message = failure.what();
    }
    EXPECT_EQ(message, std::string{"Cannot create the test pipe: "} + std::strerror(EMFILE));
}

}  // namespace
}  // namespace tav
