#pragma once

#include <QSocketNotifier>
#include <functional>
#include <memory>

#include "platform/posix/session/termination_pipe.h"

namespace tav::qt {

// SIGTERM, SIGHUP and SIGINT as a call on the user-interface thread, from the event loop.
class TerminationSignals {
public:
    explicit TerminationSignals(std::function<void()> onSignal);

private:
    std::function<void()> onSignal_;
    TerminationPipe pipe_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace tav::qt
