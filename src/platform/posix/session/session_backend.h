#pragma once

#include <memory>
#include <optional>

#include "platform/posix/keys/key_route.h"
#include "platform/posix/launching/launch_activation.h"
#include "platform/posix/session/session.h"
#include "platform/window_focus.h"

namespace tav {

class WaylandConnection;
class X11Connection;

// The session's desktop, chosen once from the session rule: X11; sway and the other wlroots
// compositors (their virtual keyboard, sway's IPC for the focus); KWin (its fake input); GNOME and
// any other compositor through the RemoteDesktop portal; XTest on Xwayland where no native route is
// offered. It owns one connection per display server, made at its first need, and serves the keys,
// the launched-window check and the activation from it. TAVROLIN_KEY_ROUTE forces a key route.
class SessionBackend {
public:
    static std::unique_ptr<SessionBackend> choose();
    ~SessionBackend();
    SessionBackend(const SessionBackend&) = delete;
    SessionBackend& operator=(const SessionBackend&) = delete;

    // The key route, chosen at the first keys, so that a program that never types reaches no display
    // for it; a route that refuses with the reason where the session offers none.
    KeyRoute& keys();
    WindowFocus& focus() { return *focus_; }
    LaunchActivation& activation() { return activation_; }

private:
    explicit SessionBackend(Session session);
    std::unique_ptr<KeyRoute> chooseKeys();
    Result<std::unique_ptr<KeyRoute>> forcedKeys(KeyRouteName name);
    Result<std::unique_ptr<KeyRoute>> nativeWaylandKeys();
    Result<std::unique_ptr<KeyRoute>> portalKeys();
    std::unique_ptr<KeyRoute> xtest();
    // The compositor's connection, opened once; the reason when there is none.
    Result<std::shared_ptr<WaylandConnection>> wayland();

    Session session_;
    std::shared_ptr<X11Connection> x11_;
    std::optional<Result<std::shared_ptr<WaylandConnection>>> wayland_;
    std::unique_ptr<KeyRoute> keys_;
    std::unique_ptr<WindowFocus> focus_;
    LaunchActivation activation_;
};

}  // namespace tav
