#pragma once

#include <QSocketNotifier>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "platform/posix/session/self_pipe.h"
#include "platform/posix/session/termination_pipe.h"

namespace tav::qt {

// SIGTERM, SIGHUP and SIGINT as a call on the user-interface thread, from the event loop. A close
// that the display holds up (one that stopped answering keeps Qt's own requests waiting, before or
// after the signal is read) does not keep the program alive: a second after the signal it ends at
// once, with status 1.
class TerminationSignals {
public:
    explicit TerminationSignals(std::function<void()> onSignal);
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

private:
    void endUnlessClosedInTime() const;

    std::function<void()> onSignal_;
    TerminationPipe pipe_;
    std::unique_ptr<QSocketNotifier> notifier_;
    // Woken when the signal was read (the pipe is empty then) and when the program closes.
    SelfPipe wake_{"close pipe"};
    std::atomic<bool> closed_{false};
    std::jthread endInTime_;
};

}  // namespace tav::qt
