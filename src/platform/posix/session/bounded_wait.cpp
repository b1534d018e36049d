/*
 * Waits in short slices, so that a termination signal or the window's close can end any of them
 * early. waitForDescriptor() alternates between the window's pump and pollOnce(), which watches
 * the caller's descriptor beside the termination pipe. The pump and the count of close-ignoring
 * scopes are static state that the two scope classes change.
 */
#include "platform/posix/session/bounded_wait.h"

#include <poll.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <utility>

#include "platform/posix/session/termination_pipe.h"

namespace tav {

namespace {

std::function<bool()>& windowEventPump() {
    static std::function<bool()> pump;
    return pump;
}

// A count and not a flag, so that nested scopes work: the close matters again when the last one
// ends.
int& windowCloseIgnored() {
    static int ignoring = 0;
    return ignoring;
}

// While the close is ignored the pump is not called at all, so the window's events wait too.
bool windowClosed() {
    const std::function<bool()>& pump = windowEventPump();
    return pump && windowCloseIgnored() == 0 && pump();
}

}  // namespace

WaitEnd pollOnce(int fd, short events, std::chrono::milliseconds timeout) {
    std::array<pollfd, 2> watched{pollfd{fd, events, 0}, pollfd{TerminationPipe::activeReadEnd(), POLLIN, 0}};
    const int ready = ::poll(watched.data(), watched.size(), static_cast<int>(timeout.count()));
    if (ready < 0 && errno != EINTR) return WaitEnd::Ready;  // let the caller's own read tell why
    if (ready <= 0) return WaitEnd::TimedOut;
    // A stop wins over a descriptor that is ready at the same time.
    if (watched[1].revents != 0) return WaitEnd::Stopped;
    return watched[0].revents != 0 ? WaitEnd::Ready : WaitEnd::TimedOut;
}

WaitEnd waitForDescriptor(int fd, short events, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (windowClosed()) return WaitEnd::Stopped;
        // Rounded up, as 0.4 ms cut to 0 would end the wait early. A wait of 120 ms is polled in
        // slices of about 50, 50 and 20.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return pollOnce(fd, events, std::chrono::milliseconds{0});
        if (const WaitEnd end = pollOnce(fd, events, std::min(left, kWaitSlice)); end != WaitEnd::TimedOut) return end;
    }
}

// poll skips a negative descriptor, so only the time or a stop can end this wait.
bool pauseUnlessStopped(std::chrono::milliseconds time) { return waitForDescriptor(-1, 0, time) != WaitEnd::Stopped; }

bool stopRequested() { return pollOnce(-1, 0, std::chrono::milliseconds{0}) == WaitEnd::Stopped || windowClosed(); }

std::string stoppedReason() { return "the run was stopped"; }

WindowEventPump::WindowEventPump(std::function<bool()> pumpAndTellClosed) {
    windowEventPump() = std::move(pumpAndTellClosed);
}

WindowEventPump::~WindowEventPump() { windowEventPump() = nullptr; }

WindowCloseIgnored::WindowCloseIgnored() { ++windowCloseIgnored(); }

WindowCloseIgnored::~WindowCloseIgnored() { --windowCloseIgnored(); }

}  // namespace tav
