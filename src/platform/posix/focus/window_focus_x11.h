#pragma once

#include <memory>

#include "platform/window_focus.h"

namespace tav {

// The focus on the X display of DISPLAY: the window with the input focus belongs to a launch when
// its _NET_WM_PID is a process of that launch or its _NET_STARTUP_ID is the launch's start-up id.
// Every request waits for its reply within a bound; a display that does not answer in time is taken
// as none, so the key route says what is wrong with it.
class X11WindowFocus : public WindowFocus {
public:
    // The display is reached at the first look, not before.
    X11WindowFocus();
    ~X11WindowFocus() override;
    X11WindowFocus(const X11WindowFocus&) = delete;
    X11WindowFocus& operator=(const X11WindowFocus&) = delete;

    FoundWindow find(const Launched& launched) override;
    // A _NET_ACTIVE_WINDOW request as a pager sends it; without a window manager that takes one,
    // the input focus is set directly.
    void activate(const FoundWindow& found) override;

private:
    struct Connection;
    Connection* connection();

    std::unique_ptr<Connection> connection_;
    bool tried_ = false;
};

}  // namespace tav
