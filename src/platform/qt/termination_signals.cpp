#include "platform/qt/termination_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace tav::qt {
namespace {

constexpr std::array<int, 3> kSignals{SIGTERM, SIGHUP, SIGINT};

// The pipe's ends, read by the event loop and written by the signal handler.
int pipeRead = -1;
int pipeWrite = -1;

extern "C" void notifyEventLoop(int) {
    const int savedErrno = errno;
    const char byte = 1;
    // A full pipe already holds a wake-up, so a write that fails loses nothing.
    [[maybe_unused]] const auto written = ::write(pipeWrite, &byte, 1);
    errno = savedErrno;
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void()> onSignal) : onSignal_{std::move(onSignal)} {
    if (pipeRead != -1) throw std::logic_error{"termination signals are already taken"};
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error{std::string{"Cannot create the signal pipe: "} + std::strerror(errno)};
    pipeRead = ends[0];
    pipeWrite = ends[1];
    notifier_ = std::make_unique<QSocketNotifier>(pipeRead, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { drain(); });

    struct sigaction action{};
    action.sa_handler = notifyEventLoop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &action, &previous_[i]);
}

TerminationSignals::~TerminationSignals() {
    for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &previous_[i], nullptr);
    notifier_.reset();
    ::close(pipeRead);
    ::close(pipeWrite);
    pipeRead = pipeWrite = -1;
}

void TerminationSignals::drain() {
    char bytes[64];
    while (::read(pipeRead, bytes, sizeof bytes) > 0) {
    }
    onSignal_();
}

}  // namespace tav::qt
