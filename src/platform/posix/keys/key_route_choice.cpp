#include "platform/posix/keys/key_route_choice.h"

#include <cstdlib>
#include <string_view>

#include "fake-input-client-protocol.h"
#include "platform/posix/keys/kwin_fake_input.h"
#include "platform/posix/keys/remote_desktop_portal.h"
#include "platform/posix/keys/seat_keymap.h"
#include "platform/posix/keys/virtual_keyboard.h"
#include "platform/posix/wayland_connection.h"
#include "platform/posix/keys/xtest_keyboard.h"
#include "virtual-keyboard-unstable-v1-client-protocol.h"

namespace tav {

namespace {

std::string_view environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool waylandSession() {
    return !environment("WAYLAND_DISPLAY").empty() && environment("XDG_SESSION_TYPE") != "x11";
}

// A native route of the compositor, or nothing with the reason.
std::unique_ptr<KeyRoute> waylandRoute(std::string& refusal) {
    std::unique_ptr<WaylandConnection> connection = WaylandConnection::open(refusal);
    if (!connection) return nullptr;
    if (connection->offers(zwp_virtual_keyboard_manager_v1_interface)) return VirtualKeyboard::create(std::move(connection));
    if (connection->offers(org_kde_kwin_fake_input_interface)) return KwinFakeInput::create(std::move(connection));
    std::string absence;
    const auto layout = [&] {
        std::string unknown;
        return readSeatKeymap(*connection, unknown);
    };
    if (std::unique_ptr<KeyRoute> portal = RemoteDesktopPortal::create(absence, layout)) return portal;
    refusal = "the Wayland compositor offers no way to type keys (no virtual keyboard, no KWin fake input), and " + absence;
    return nullptr;
}

}  // namespace

std::unique_ptr<KeyRoute> chooseKeyRoute() {
    if (!waylandSession()) return std::make_unique<XTestKeyboard>();
    std::string refusal;
    if (std::unique_ptr<KeyRoute> route = waylandRoute(refusal)) return route;
    // Xwayland's windows are still reached through XTest.
    if (!environment("DISPLAY").empty()) return std::make_unique<XTestKeyboard>();
    return std::make_unique<RefusingRoute>(refusal);
}

}  // namespace tav
