#include "platform/posix/session/termination_pipe.h"

#include <poll.h>

#include <atomic>
#include <stdexcept>

#include "platform/portable/wait_slice.h"

namespace tav {
namespace {

constexpr std::array<int, 3> kSignals{SIGTERM, SIGHUP, SIGINT};

// The pipe that the signal handler writes to, whichever thread it runs on.
std::atomic<const SelfPipe*> signalledPipe{nullptr};
static_assert(std::atomic<const SelfPipe*>::is_always_lock_free);

extern "C" void notifyPipe(int) {
    if (const SelfPipe* pipe = signalledPipe.load()) pipe->notify();
}

}  // namespace

TerminationPipe::TerminationPipe() {
    const SelfPipe* none = nullptr;
    if (!signalledPipe.compare_exchange_strong(none, &pipe_))
        throw std::logic_error{"termination signals are already taken"};
    struct sigaction action{};
    action.sa_handler = notifyPipe;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &action, &previous_[i]);
}

TerminationPipe::~TerminationPipe() {
    for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &previous_[i], nullptr);
    signalledPipe = nullptr;
}

int TerminationPipe::activeReadEnd() {
    const SelfPipe* pipe = signalledPipe.load();
    return pipe ? pipe->readEnd() : -1;
}

bool TerminationPipe::waitFor(std::chrono::microseconds timeout) {
    pollfd readable{pipe_.readEnd(), POLLIN, 0};
    // To the microsecond, so that a wait need not round its end up to the next millisecond.
    const auto slice = waitSlice(timeout);
    const timespec wait{0, static_cast<long>(slice.count()) * 1000};
    // A signal that interrupts the poll has written its byte, which the next poll sees.
    if (::ppoll(&readable, 1, &wait, nullptr) <= 0) return false;
    return drain();
}

}  // namespace tav
