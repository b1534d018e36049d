#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/status.h"

namespace tav {

// The one rule for which display serves what. A Wayland session is one with WAYLAND_DISPLAY that
// does not call itself X11 (XDG_SESSION_TYPE=x11 keeps an X11 session's WAYLAND_DISPLAY out of it);
// an X11 display there is Xwayland's.
struct Session {
    bool wayland = false;
    std::string x11Display;  // DISPLAY; empty when none

    static Session current();

    // Qt's platform for the window: Xwayland where there is one, so the window can keep its place;
    // nothing on an X11 session (Qt's own default, xcb).
    const char* windowPlatform() const;
    // Activation tokens come from the compositor on Wayland, startup ids are made up on X11.
    bool activatesThroughWayland() const { return wayland; }
};

// The key routes that TAVROLIN_KEY_ROUTE can force.
enum class KeyRouteName { XTest, VirtualKeyboard, Kwin, Portal };

// The route that TAVROLIN_KEY_ROUTE forces: nothing when it is unset or empty, a refusal naming an
// unknown value and the valid ones.
Result<std::optional<KeyRouteName>> forcedKeyRoute();

}  // namespace tav
