/*
 * Picks from the environment the object that tells where the focus is. Sway is tried first, then
 * KWin, then X11, with UntellingFocus giving one fixed answer when none fits. The choice is
 * wrapped in BusActivatedFocus, which finds the process of a D-Bus launch before passing the
 * question on.
 */
#include "platform/posix/focus/window_focus_choice.h"

#include <cstdlib>
#include <string_view>

#include "platform/posix/focus/bus_activated_focus.h"
#include "platform/posix/focus/window_focus_kwin.h"
#include "platform/posix/focus/window_focus_sway.h"
#include "platform/posix/focus/window_focus_x11.h"

namespace tav {

namespace {

std::string_view environment(const char* name) {
    const char* value = std::getenv(name);
    // An unset variable and an empty one count as the same.
    return value ? value : "";
}

// GNOME's Wayland session, cage ...: nothing a client may ask says whose window has the focus.
class UntellingFocus : public WindowFocus {
public:
    explicit UntellingFocus(FocusOnLaunch answer) : answer_{answer} {}
    FoundWindow find(const Launched&) override { return {answer_}; }
    void activate(const FoundWindow&) override {}

private:
    FocusOnLaunch answer_;
};

std::unique_ptr<WindowFocus> desktopFocus() {
    const bool wayland = !environment("WAYLAND_DISPLAY").empty() && environment("XDG_SESSION_TYPE") != "x11";
    if (wayland) {
        if (const std::string_view sway = environment("SWAYSOCK"); !sway.empty())
            return std::make_unique<SwayWindowFocus>(std::string{sway});
        // Null when the bus, KWin or its first report is missing; this can take seconds, so it
        // comes after sway's check.
        if (std::unique_ptr<WindowFocus> kwin = kwinWindowFocus()) return kwin;
        return std::make_unique<UntellingFocus>(FocusOnLaunch::CannotTell);
    }
    if (!environment("DISPLAY").empty()) return std::make_unique<X11WindowFocus>();
    return std::make_unique<UntellingFocus>(FocusOnLaunch::NoDisplay);
}

}  // namespace

std::unique_ptr<WindowFocus> chooseWindowFocus() { return std::make_unique<BusActivatedFocus>(desktopFocus()); }

}  // namespace tav
