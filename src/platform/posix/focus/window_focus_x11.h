#pragma once

#include <memory>

#include "platform/posix/session/x11_connection.h"
#include "platform/window_focus.h"

namespace tav {

// The focus on the session's X display: the window with the input focus belongs to a launch when
// its _NET_WM_PID is a process of that launch or its _NET_STARTUP_ID is the launch's start-up id.
// Every request waits for its reply within the connection's bound; a display that cannot be reached,
// stays silent or ends is taken as none, and the key route then says what is wrong with it.
class X11WindowFocus : public WindowFocus {
public:
    explicit X11WindowFocus(std::shared_ptr<X11Connection> connection);
    ~X11WindowFocus() override;
    X11WindowFocus(const X11WindowFocus&) = delete;
    X11WindowFocus& operator=(const X11WindowFocus&) = delete;

    FoundWindow find(const Launched& launched) override;
    // A _NET_ACTIVE_WINDOW request as a pager sends it; without a window manager that takes one,
    // the input focus is set directly.
    void activate(const FoundWindow& found) override;

    // The names the look asks for, interned at the first.
    struct Atoms;

private:
    bool ready();

    std::shared_ptr<X11Connection> connection_;
    std::unique_ptr<Atoms> atoms_;
};

}  // namespace tav
