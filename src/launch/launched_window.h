#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/locale.h"
#include "platform/status.h"
#include "platform/toolkit.h"
#include "platform/window_focus.h"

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
    // `program` names the launch in the reasons: its path.
    LaunchedWindow(Window& window, WindowFocus& focus, const Clock& clock, Launched launched, std::string_view program,
                   KeysGoTo keysGoTo);

    // Waits, handling the window's events, until the keys may be typed or will not be: success when
    // they may; refused when no more keys of the launch go (the program ended after its window was
    // seen, or no window of it took the focus in time), as stopped() then tells; stopped when the
    // window closed during the wait.
    Status awaitFocus();
    // Why the launch's remaining keys are not typed; none while they may be.
    const std::optional<std::string>& stopped() const { return stopped_; }
    // The desktop cannot tell which window has the focus: the keys are typed as they come.
    bool cannotTell() const { return cannotTell_; }

private:
    Status waitForFocus();
    // The outcome when the wait is over; none while it goes on (the window found when it lacks the focus).
    std::optional<Status> look(FoundWindow& found);

    Window& window_;
    WindowFocus& focus_;
    const Clock& clock_;
    const Launched launched_;
    const std::string program_;
    // Set once the keys go to the focused window for the rest of the launch: by the setting, a
    // program that handed its work on, or a desktop that cannot tell.
    bool unchecked_;
    bool windowSeen_ = false;
    bool cannotTell_ = false;
    std::optional<std::string> stopped_;
};

}  // namespace tav
