#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace tav {

// How long a display, compositor or portal may stay silent before its silence is taken as a refusal.
inline constexpr std::chrono::seconds kDisplayAnswerLimit{5};

// Short enough for a close or a signal to end a wait well within a second.
inline constexpr std::chrono::milliseconds kWaitSlice{50};

enum class WaitEnd { Ready, TimedOut, Stopped };

// Waits until the descriptor is ready for `events` (poll's), the timeout passes, or the run is to
// stop: a termination signal has come (left in its pipe for the user-interface thread) or the
// window closed. The window's events are handled meanwhile.
WaitEnd waitForDescriptor(int fd, short events, std::chrono::milliseconds timeout);
// One poll of the descriptor with the termination pipe, the window left alone: for a wait that holds
// something the window's events must not reach into meanwhile (a prepared Wayland read).
WaitEnd pollOnce(int fd, short events, std::chrono::milliseconds timeout);
// Sleeps for the time unless the run is to stop first; false when it is.
bool pauseUnlessStopped(std::chrono::milliseconds time);
// Whether the run is to stop, looked at without waiting.
bool stopRequested();
// The reason of what a stop interrupted.
std::string stoppedReason();

// While it lives, every wait calls `pumpAndTellClosed` between its slices: it handles the window's
// events and tells whether the window has closed. Without one (the automatic mode, whose close is a
// signal) waits look at the signals alone.
class WindowEventPump {
public:
    explicit WindowEventPump(std::function<bool()> pumpAndTellClosed);
    ~WindowEventPump();
    WindowEventPump(const WindowEventPump&) = delete;
    WindowEventPump& operator=(const WindowEventPump&) = delete;
};

// While it lives, the window's close ends no wait: for what is done because the window closed (a
// run's own close tells of its failures afterwards). Signals still end every wait.
class WindowCloseIgnored {
public:
    WindowCloseIgnored();
    ~WindowCloseIgnored();
    WindowCloseIgnored(const WindowCloseIgnored&) = delete;
    WindowCloseIgnored& operator=(const WindowCloseIgnored&) = delete;
};

}  // namespace tav
