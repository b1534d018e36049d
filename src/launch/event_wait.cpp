/*
 * Alternates handling pending events with blocking for new ones until the deadline or the close.
 */
#include "launch/event_wait.h"

namespace tav {

bool waitHandlingEvents(Window& window, const Clock& clock, std::chrono::steady_clock::time_point deadline) {
    // Rounded up, so 300 ns left counts as 1 µs, not as time over.
    const auto remaining = [&] { return std::chrono::ceil<std::chrono::microseconds>(deadline - clock.now()); };
    while (!window.isClosed() && remaining().count() > 0) {
        window.pumpEvents();
        if (window.isClosed()) return false;
        if (const auto left = remaining(); left.count() > 0) window.waitForEvents(left);
    }
    return !window.isClosed();
}

}  // namespace tav
