#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tav {

class WaylandConnection;

// What lets a launched program take the focus that the keys are meant for, where the window system
// prevents focus stealing: on Wayland a fresh xdg-activation token (XDG_ACTIVATION_TOKEN, and
// DESKTOP_STARTUP_ID for toolkits that read that one), on X11 a startup notification id
// (DESKTOP_STARTUP_ID).
class LaunchActivation {
public:
    // `compositor` gives the session's Wayland connection on a Wayland session (null when it cannot
    // be had), and is empty elsewhere; `x11` tells whether there is an X display to make ids for.
    LaunchActivation(std::function<WaylandConnection*()> compositor, bool x11);
    ~LaunchActivation();
    LaunchActivation(const LaunchActivation&) = delete;
    LaunchActivation& operator=(const LaunchActivation&) = delete;

    // NAME=VALUE entries for one launch's environment; none where the session offers nothing.
    std::vector<std::string> environmentForLaunch();

private:
    std::string waylandToken();

    std::function<WaylandConnection*()> compositor_;
    bool x11_;
    bool offered_ = true;  // until the compositor is seen to offer no xdg-activation
    unsigned launches_ = 0;
};

}  // namespace tav
