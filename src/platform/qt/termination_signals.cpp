/*
 * Reports a termination signal on the event loop while a second thread limits how long the close
 * may take. The notifier drains the signal pipe, wakes that thread, then runs the callback. Once
 * woken, the thread counts down until destruction stops it or the process ends.
 */
#include "platform/qt/termination_signals.h"

#include <poll.h>

#include <array>
#include <chrono>
#include <cstdlib>

namespace tav::qt {

namespace {

constexpr std::chrono::milliseconds kLongestClose{900};

}  // namespace

TerminationSignals::TerminationSignals(std::function<void()> onSignal)
    : onSignal_{std::move(onSignal)},
      notifier_{std::make_unique<QSocketNotifier>(pipe_.readEnd(), QSocketNotifier::Read)},
      endInTime_{[this] { endUnlessClosedInTime(); }} {
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
        if (!pipe_.drain()) return;
        wake_.notify();
        onSignal_();
    });
}

TerminationSignals::~TerminationSignals() {
    // Set before the wake-up, or the thread could drain it, see no close and keep waiting.
    closed_ = true;
    wake_.notify();
}

// Watches the signal pipe without draining it, so that it sees a signal the event loop is held from.
void TerminationSignals::endUnlessClosedInTime() const {
    std::array<pollfd, 2> watched{pollfd{wake_.readEnd(), POLLIN, 0}, pollfd{pipe_.readEnd(), POLLIN, 0}};
    while (::poll(watched.data(), watched.size(), -1) < 0) continue;
    const auto deadline = std::chrono::steady_clock::now() + kLongestClose;
    for (;;) {
        wake_.drain();
        if (closed_) return;
        // Rounded up: 0.4 ms left waits 1 ms, where truncation to 0 would end the program early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) std::_Exit(1);
        pollfd woken{wake_.readEnd(), POLLIN, 0};
        ::poll(&woken, 1, static_cast<int>(left.count()));
    }
}

}  // namespace tav::qt
