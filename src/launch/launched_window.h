#pragma once

#include <chrono>
#include <optional>
#include <string_view>

#include "platform/desktop.h"
#include "platform/toolkit.h"

namespace tav {

// Where keystroke commands go: the launched program's window, or whichever window has the focus
// (the settings key KeysGoTo=focused, for lists that type into a window opened before).
enum class KeysGoTo { Launched, Focused };

// The settings file's value of KeysGoTo; anything but "focused" (any letter case) is the default.
KeysGoTo keysGoToFrom(std::string_view value, const Locale& locale);

// How long a launched program may take to show a window with the focus, beyond its delay.
inline constexpr std::chrono::seconds kLaunchedWindowWait{30};

// Before each keystroke command of one launch, and between the batches of a long one: keys go only
// into a window of the launched program, given the focus when it lacks it and waited for when it
// has none yet.
class LaunchedWindow {
public:
    enum class Outcome {
        Type,           // the launched window has the focus, or the keys go to the focused window
        TypeUnchecked,  // the desktop cannot tell which window has the focus: typed as it is
        TimedOut,       // no window of the program took the focus in time
        Ended,          // the program ended after its window was seen
        Closed,         // the window closed during the wait
    };

    LaunchedWindow(Window& window, Desktop& desktop, Launched launched, KeysGoTo keysGoTo);

    // Waits, handling the window's events, until the keys may be typed or will not be.
    Outcome awaitFocus();
    // Why the launch's remaining keys are not typed (TimedOut or Ended); none while they may be.
    std::optional<Outcome> stopped() const { return stopped_; }

private:
    Outcome waitForFocus();
    // The outcome when the wait is over; none while it goes on (`unfocused`: a window of it lacks the focus).
    std::optional<Outcome> look(bool& unfocused);
    // False when the window closed.
    bool waitSlice(std::chrono::steady_clock::time_point deadline);

    Window& window_;
    Desktop& desktop_;
    const Launched launched_;
    // Set once the keys go to the focused window for the rest of the launch: by the setting, a
    // program that handed its work on, or a desktop that cannot tell.
    bool unchecked_;
    bool windowSeen_ = false;
    std::optional<Outcome> stopped_;
};

}  // namespace tav
