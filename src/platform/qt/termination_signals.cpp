#include "platform/qt/termination_signals.h"

namespace tav::qt {

TerminationSignals::TerminationSignals(std::function<void()> onSignal)
    : onSignal_{std::move(onSignal)},
      notifier_{std::make_unique<QSocketNotifier>(pipe_.readEnd(), QSocketNotifier::Read)} {
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
        if (pipe_.drain()) onSignal_();
    });
}

}  // namespace tav::qt
