#include "platform/posix/termination_pipe.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace tav {
namespace {

constexpr std::array<int, 3> kSignals{SIGTERM, SIGHUP, SIGINT};
constexpr std::chrono::microseconds kLongestPoll{100'000};

// The pipe's ends, read by the user-interface thread and written by the signal handler.
int pipeRead = -1;
int pipeWrite = -1;

extern "C" void notifyPipe(int) {
    const int savedErrno = errno;
    const char byte = 1;
    // A full pipe already holds a wake-up, so a write that fails loses nothing.
    [[maybe_unused]] const auto written = ::write(pipeWrite, &byte, 1);
    errno = savedErrno;
}

}  // namespace

TerminationPipe::TerminationPipe() {
    if (pipeRead != -1) throw std::logic_error{"termination signals are already taken"};
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error{std::string{"Cannot create the signal pipe: "} + std::strerror(errno)};
    pipeRead = ends[0];
    pipeWrite = ends[1];

    struct sigaction action{};
    action.sa_handler = notifyPipe;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &action, &previous_[i]);
}

TerminationPipe::~TerminationPipe() {
    for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &previous_[i], nullptr);
    ::close(pipeRead);
    ::close(pipeWrite);
    pipeRead = pipeWrite = -1;
}

int TerminationPipe::readEnd() const { return pipeRead; }

int TerminationPipe::activeReadEnd() { return pipeRead; }

bool TerminationPipe::drain() {
    char bytes[64];
    bool signalled = false;
    while (::read(pipeRead, bytes, sizeof bytes) > 0) signalled = true;
    return signalled;
}

bool TerminationPipe::waitFor(std::chrono::microseconds timeout) {
    pollfd readable{pipeRead, POLLIN, 0};
    // To the microsecond, so that a wait need not round its end up to the next millisecond.
    const auto slice = std::clamp(timeout, std::chrono::microseconds{0}, kLongestPoll);
    const timespec wait{0, static_cast<long>(slice.count()) * 1000};
    // A signal that interrupts the poll has written its byte, which the next poll sees.
    if (::ppoll(&readable, 1, &wait, nullptr) <= 0) return false;
    return drain();
}

}  // namespace tav
