#include "platform/posix/launching/launch_activation.h"

#include <unistd.h>
#include <wayland-client.h>

#include <ctime>

#include "platform/posix/session/session.h"
#include "platform/posix/session/wayland_connection.h"
#include "xdg-activation-v1-client-protocol.h"

namespace tav {

namespace {

void tokenDone(void* data, xdg_activation_token_v1*, const char* token) { *static_cast<std::string*>(data) = token; }

}  // namespace

LaunchActivation::LaunchActivation() = default;
LaunchActivation::~LaunchActivation() = default;

std::vector<std::string> LaunchActivation::environmentForLaunch() {
    ++launches_;
    const Session session = Session::current();
    if (session.activatesThroughWayland()) {
        const std::string token = waylandToken();
        if (token.empty()) return {};
        return {"XDG_ACTIVATION_TOKEN=" + token, "DESKTOP_STARTUP_ID=" + token};
    }
    if (session.x11Display.empty()) return {};
    // Without a server timestamp (no X connection is made for it) the id carries none, which window
    // managers take as no reason to refuse the focus.
    return {"DESKTOP_STARTUP_ID=tavrolin-" + std::to_string(::getpid()) + "-" + std::to_string(launches_) + "-" +
            std::to_string(std::time(nullptr))};
}

std::string LaunchActivation::waylandToken() {
    if (!waylandTried_) {
        waylandTried_ = true;
        // A compositor that cannot be reached (or stays silent) gives no token: the launch goes on.
        if (Result<std::unique_ptr<WaylandConnection>> opened = WaylandConnection::open();
            opened && (*opened)->offers(xdg_activation_v1_interface))
            wayland_ = std::move(opened).value();
    }
    if (!wayland_) return {};
    auto* activation = reinterpret_cast<xdg_activation_v1*>(wayland_->bind(xdg_activation_v1_interface, 1));
    xdg_activation_token_v1* request = xdg_activation_v1_get_activation_token(activation);
    std::string token;
    static const xdg_activation_token_v1_listener listener{&tokenDone};
    xdg_activation_token_v1_add_listener(request, &listener, &token);
    xdg_activation_token_v1_set_app_id(request, "tavrolin");
    xdg_activation_token_v1_commit(request);
    const bool answered = wayland_->roundTrip().ok();
    xdg_activation_token_v1_destroy(request);
    xdg_activation_v1_destroy(activation);
    if (!answered) wayland_.reset();
    return token;
}

}  // namespace tav
