/*
 * Picks how this session sends keys, finds the focused window and activates launched programs. The
 * focus check is chosen at construction, the key route at the first call of keys(), and both then
 * stay for the object's life. The X11 connection object is shared between the X11 focus check and
 * XTest, while the Wayland one is opened by whichever user needs it first. Failures on the way to
 * a key route are carried as reasons and end in a route that refuses with them, so keys() has a
 * route to return in each case.
 */
#include "platform/posix/session/session_backend.h"

#include <cstdlib>
#include <string_view>

#include "fake-input-client-protocol.h"
#include "platform/posix/focus/bus_activated_focus.h"
#include "platform/posix/focus/window_focus_kwin.h"
#include "platform/posix/focus/window_focus_sway.h"
#include "platform/posix/focus/window_focus_x11.h"
#include "platform/posix/keys/kwin_fake_input.h"
#include "platform/posix/keys/remote_desktop_portal.h"
#include "platform/posix/keys/seat_keymap.h"
#include "platform/posix/keys/virtual_keyboard.h"
#include "platform/posix/keys/xtest_keyboard.h"
#include "platform/posix/session/wayland_connection.h"
#include "platform/posix/session/x11_connection.h"
#include "virtual-keyboard-unstable-v1-client-protocol.h"

namespace tav {

namespace {

using Route = Result<std::unique_ptr<KeyRoute>>;

// GNOME's Wayland session, cage ...: nothing a client may ask says whose window has the focus.
class UntellingFocus : public WindowFocus {
public:
    // The answer is fixed at construction: CannotTell for a Wayland desktop that matched neither
    // check, NoDisplay for a session with no display at all.
    explicit UntellingFocus(FocusOnLaunch answer) : answer_{answer} {}
    FoundWindow find(const Launched&) override { return {answer_}; }
    void activate(const FoundWindow&) override {}

private:
    FocusOnLaunch answer_;
};

std::unique_ptr<WindowFocus> desktopFocus(const Session& session, const std::shared_ptr<X11Connection>& x11) {
    // The session kind is settled first, so an X display inside a Wayland session does not lead to
    // the X11 check, which could not see native Wayland windows. A non-empty SWAYSOCK decides for
    // sway before KWin is asked.
    if (session.wayland) {
        if (const char* sway = std::getenv("SWAYSOCK"); sway && *sway) return std::make_unique<SwayWindowFocus>(sway);
        if (std::unique_ptr<WindowFocus> kwin = kwinWindowFocus()) return kwin;
        return std::make_unique<UntellingFocus>(FocusOnLaunch::CannotTell);
    }
    if (!session.x11Display.empty()) return std::make_unique<X11WindowFocus>(x11);
    return std::make_unique<UntellingFocus>(FocusOnLaunch::NoDisplay);
}

// A D-Bus activated application is told by its name's owner on any desktop.
std::unique_ptr<WindowFocus> focusOf(const Session& session, const std::shared_ptr<X11Connection>& x11) {
    return std::make_unique<BusActivatedFocus>(desktopFocus(session, x11));
}

std::unique_ptr<KeyRoute> orRefusal(Route route) {
    if (route) return std::move(route).value();
    return std::make_unique<RefusingRoute>(route.reason());
}

}  // namespace

std::unique_ptr<SessionBackend> SessionBackend::choose() {
    return std::unique_ptr<SessionBackend>{new SessionBackend{Session::current()}};
}

// Members are built in the order the header declares them: focus_ needs session_ and x11_ to exist
// already, so moving those below it would hand focusOf unbuilt objects. The activation's function
// captures this, which holds because the class cannot be copied or moved. On an X11 session that
// function is empty, and the flag after it tells whether there is an X display.
SessionBackend::SessionBackend(Session session)
    : session_{std::move(session)},
      x11_{std::make_shared<X11Connection>(session_.x11Display)},
      focus_{focusOf(session_, x11_)},
      activation_{session_.activatesThroughWayland()
                      ? std::function<WaylandConnection*()>{[this]() -> WaylandConnection* {
                            // This copy of the result ends with the call. The raw pointer outlives
                            // it because wayland_ keeps a share of the connection.
                            const auto& connection = wayland();
                            return connection ? connection->get() : nullptr;
                        }}
                      : std::function<WaylandConnection*()>{},
                  !session_.x11Display.empty()} {}

SessionBackend::~SessionBackend() = default;

KeyRoute& SessionBackend::keys() {
    // A refusing route is kept like a working one, so a refusal is not reconsidered later in the
    // same object.
    if (!keys_) keys_ = chooseKeys();
    return *keys_;
}

Result<std::shared_ptr<WaylandConnection>> SessionBackend::wayland() {
    // The optional tells "not tried yet" from "tried and failed". A failure is stored as well, so
    // later callers get the same reason at once instead of another attempt to connect.
    if (!wayland_) {
        Result<std::unique_ptr<WaylandConnection>> opened = WaylandConnection::open();
        if (opened)
            wayland_.emplace(std::shared_ptr<WaylandConnection>{std::move(opened).value()});
        else
            wayland_.emplace(Result<std::shared_ptr<WaylandConnection>>::failure(opened.status()));
    }
    return *wayland_;
}

std::unique_ptr<KeyRoute> SessionBackend::xtest() { return std::make_unique<XTestKeyboard>(x11_); }

std::unique_ptr<KeyRoute> SessionBackend::chooseKeys() {
    const Result<std::optional<KeyRouteName>> forced = forcedKeyRoute();
    // An unknown name refuses all keys rather than falling back to the automatic choice, so a
    // typing error in the variable shows itself.
    if (!forced) return std::make_unique<RefusingRoute>(forced.reason());
    // The first star reaches the optional, the second the name in it. A forced route that this
    // session lacks refuses too, with no other route tried.
    if (*forced) return orRefusal(forcedKeys(**forced));
    if (!session_.wayland) return xtest();
    Route route = nativeWaylandKeys();
    // Xwayland's windows are still reached through XTest.
    if (!route && !session_.x11Display.empty()) return xtest();
    // Reached with a working native route, or with a failure and no X display. With an X display
    // the native failure's reason is dropped in favour of XTest.
    return orRefusal(std::move(route));
}

// A native route of the compositor, or the reason why it offers none.
Route SessionBackend::nativeWaylandKeys() {
    const Result<std::shared_ptr<WaylandConnection>> connection = wayland();
    if (!connection) return Route::failure(connection.status());
    // The order is the preference: a virtual keyboard, then KWin's fake input, then the portal.
    // Once a global is offered its route is final here, so a failing create() is returned as it is
    // and the portal is not tried.
    if ((*connection)->offers(zwp_virtual_keyboard_manager_v1_interface)) return VirtualKeyboard::create(*connection);
    if ((*connection)->offers(org_kde_kwin_fake_input_interface)) return KwinFakeInput::create(*connection);
    Route portal = portalKeys();
    if (portal) return portal;
    return Route::failure("the Wayland compositor offers no way to type keys (no virtual keyboard, no KWin fake input), and " +
                          portal.reason());
}

// The compositor's layout tells which characters the portal can type; without a connection to it,
// every keysym is handed on.
Route SessionBackend::portalKeys() {
    // The function opens the Wayland connection only when it is run. It captures this, so it must
    // not be run after the backend is gone. A missing connection and an unreadable keymap both
    // give null.
    return RemoteDesktopPortal::create([this]() -> std::unique_ptr<XkbKeys> {
        const Result<std::shared_ptr<WaylandConnection>> connection = wayland();
        if (!connection) return nullptr;
        Result<std::unique_ptr<XkbKeys>> keys = readSeatKeymap(**connection);
        return keys ? std::move(keys).value() : nullptr;
    });
}

// The route that TAVROLIN_KEY_ROUTE names, or the reason why this session has it not.
Route SessionBackend::forcedKeys(KeyRouteName name) {
    // These two return before the connection is asked for, so forcing them works without a Wayland
    // compositor, or leaves that question to the portal's keymap function.
    if (name == KeyRouteName::XTest) return xtest();
    if (name == KeyRouteName::Portal) return portalKeys();
    const Result<std::shared_ptr<WaylandConnection>> connection = wayland();
    if (!connection) return Route::failure(connection.status());
    // Only Kwin and VirtualKeyboard get this far, so "not Kwin" means the virtual keyboard. A new
    // KeyRouteName would need its own case above, or it would be taken for that one.
    const wl_interface& wanted = name == KeyRouteName::Kwin ? org_kde_kwin_fake_input_interface
                                                            : zwp_virtual_keyboard_manager_v1_interface;
    if (!(*connection)->offers(wanted))
        return Route::failure(std::string{"the Wayland compositor offers no "} + wanted.name + " (TAVROLIN_KEY_ROUTE)");
    if (name == KeyRouteName::Kwin) return KwinFakeInput::create(*connection);
    return VirtualKeyboard::create(*connection);
}

}  // namespace tav
