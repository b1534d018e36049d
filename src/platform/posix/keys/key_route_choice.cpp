/*
 * Picks the way to type keys for this session. A route forced by the environment is settled first
 * and has no fallback; otherwise an X11 session gets XTest, and a Wayland session tries the
 * compositor's own interfaces, then the portal, then XTest if there is an X display. The helpers
 * pass a failure on as a Route with its reason, and orRefusal turns that into a route that
 * refuses, so callers need no separate error path.
 */
#include "platform/posix/keys/key_route_choice.h"

#include "fake-input-client-protocol.h"
#include "platform/posix/keys/kwin_fake_input.h"
#include "platform/posix/keys/remote_desktop_portal.h"
#include "platform/posix/keys/seat_keymap.h"
#include "platform/posix/keys/virtual_keyboard.h"
#include "platform/posix/keys/xtest_keyboard.h"
#include "platform/posix/session/session.h"
#include "platform/posix/session/wayland_connection.h"
#include "virtual-keyboard-unstable-v1-client-protocol.h"

namespace tav {

namespace {

using Route = Result<std::unique_ptr<KeyRoute>>;

// The connection is only borrowed from the caller and may be null.
Route portalRoute(WaylandConnection* connection) {
    // The compositor's layout tells which characters the portal can type; without a connection to
    // it, every keysym is handed on.
    return RemoteDesktopPortal::create([connection]() -> std::unique_ptr<XkbKeys> {
        if (!connection) return nullptr;
        Result<std::unique_ptr<XkbKeys>> keys = readSeatKeymap(*connection);
        // A keymap that cannot be read counts like a missing connection.
        return keys ? std::move(keys).value() : nullptr;
    });
}

// A native route of the compositor, or the reason why it offers none.
Route waylandRoute() {
    Result<std::unique_ptr<WaylandConnection>> connection = WaylandConnection::open();
    if (!connection) return Route::failure(connection.status());
    // The first interface offered decides. The connection is moved into its route, so a failure in
    // create() is returned as it is and the next interface is not tried.
    if ((*connection)->offers(zwp_virtual_keyboard_manager_v1_interface))
        return VirtualKeyboard::create(std::move(connection).value());
    // KwinFakeInput::create answers a failed start with a refusing route, which counts as a route
    // in chooseKeyRoute, so XTest does not take over then.
    if ((*connection)->offers(org_kde_kwin_fake_input_interface))
        return KwinFakeInput::create(std::move(connection).value());
    Route portal = portalRoute(connection->get());
    if (portal) return portal;
    return Route::failure("the Wayland compositor offers no way to type keys (no virtual keyboard, no KWin fake input), and " +
                          portal.reason());
}

// The route that TAVROLIN_KEY_ROUTE names, or the reason why this session has it not.
Route forcedRoute(KeyRouteName name) {
    // XTest needs no Wayland connection, so it is settled before one is opened.
    if (name == KeyRouteName::XTest) return std::unique_ptr<KeyRoute>{std::make_unique<XTestKeyboard>()};
    Result<std::unique_ptr<WaylandConnection>> connection = WaylandConnection::open();
    // The portal goes on without a connection, while the routes below cannot.
    if (name == KeyRouteName::Portal) return portalRoute(connection ? connection->get() : nullptr);
    if (!connection) return Route::failure(connection.status());
    // A name that is not Kwin is taken as the virtual keyboard from here on.
    const wl_interface& wanted = name == KeyRouteName::Kwin ? org_kde_kwin_fake_input_interface
                                                            : zwp_virtual_keyboard_manager_v1_interface;
    if (!(*connection)->offers(wanted))
        return Route::failure(std::string{"the Wayland compositor offers no "} + wanted.name +
                              " (TAVROLIN_KEY_ROUTE)");
    if (name == KeyRouteName::Kwin) return KwinFakeInput::create(std::move(connection).value());
    return VirtualKeyboard::create(std::move(connection).value());
}

std::unique_ptr<KeyRoute> orRefusal(Route route) {
    if (route) return std::move(route).value();
    return std::make_unique<RefusingRoute>(route.reason());
}

}  // namespace

std::unique_ptr<KeyRoute> chooseKeyRoute() {
    const Result<std::optional<KeyRouteName>> forced = forcedKeyRoute();
    // Three outcomes are told apart: a value that is refused, a route named, and none named, which
    // leaves the choice to the session.
    if (!forced) return std::make_unique<RefusingRoute>(forced.reason());
    if (*forced) return orRefusal(forcedRoute(**forced));
    const Session session = Session::current();
    if (!session.wayland) return std::make_unique<XTestKeyboard>();
    // This also fails when the Wayland connection cannot be opened, so XTest can stand in for that
    // case too.
    Route route = waylandRoute();
    // Xwayland's windows are still reached through XTest.
    if (!route && !session.x11Display.empty()) return std::make_unique<XTestKeyboard>();
    return orRefusal(std::move(route));
}

}  // namespace tav
