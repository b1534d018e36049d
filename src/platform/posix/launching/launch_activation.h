#pragma once

#include <memory>
#include <string>
#include <vector>

namespace tav {

class WaylandConnection;

// What lets a launched program take the focus that the keys are meant for, where the window system
// prevents focus stealing: on Wayland a fresh xdg-activation token (XDG_ACTIVATION_TOKEN, and
// DESKTOP_STARTUP_ID for toolkits that read that one), on X11 a startup notification id
// (DESKTOP_STARTUP_ID). The compositor is reached at the first launch, not before.
class LaunchActivation {
public:
    LaunchActivation();
    ~LaunchActivation();
    LaunchActivation(const LaunchActivation&) = delete;
    LaunchActivation& operator=(const LaunchActivation&) = delete;

    // NAME=VALUE entries for one launch's environment; none where the session offers nothing.
    std::vector<std::string> environmentForLaunch();

private:
    std::string waylandToken();

    std::unique_ptr<WaylandConnection> wayland_;
    bool waylandTried_ = false;
    unsigned launches_ = 0;
};

}  // namespace tav
