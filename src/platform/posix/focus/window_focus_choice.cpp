#include "platform/posix/focus/window_focus_choice.h"

#include <cstdlib>
#include <string_view>

#include "platform/posix/focus/window_focus_sway.h"
#include "platform/posix/focus/window_focus_x11.h"

namespace tav {

namespace {

std::string_view environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// GNOME's and KWin's Wayland sessions, cage ...: nothing a client may ask says whose window has the focus.
class UntellingFocus : public WindowFocus {
public:
    explicit UntellingFocus(FocusOnLaunch answer) : answer_{answer} {}
    FoundWindow find(const Launched&) override { return {answer_}; }
    void activate(const FoundWindow&) override {}

private:
    FocusOnLaunch answer_;
};

}  // namespace

std::unique_ptr<WindowFocus> chooseWindowFocus() {
    const bool wayland = !environment("WAYLAND_DISPLAY").empty() && environment("XDG_SESSION_TYPE") != "x11";
    if (wayland) {
        if (const std::string_view sway = environment("SWAYSOCK"); !sway.empty())
            return std::make_unique<SwayWindowFocus>(std::string{sway});
        return std::make_unique<UntellingFocus>(FocusOnLaunch::CannotTell);
    }
    if (!environment("DISPLAY").empty()) return std::make_unique<X11WindowFocus>();
    return std::make_unique<UntellingFocus>(FocusOnLaunch::NoDisplay);
}

}  // namespace tav
