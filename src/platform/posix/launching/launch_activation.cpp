#include "platform/posix/launching/launch_activation.h"

#include <unistd.h>
#include <wayland-client.h>

#include <ctime>

#include "platform/posix/session/wayland_connection.h"
#include "xdg-activation-v1-client-protocol.h"

namespace tav {

namespace {

void tokenDone(void* data, xdg_activation_token_v1*, const char* token) { *static_cast<std::string*>(data) = token; }

}  // namespace

LaunchActivation::LaunchActivation(std::function<WaylandConnection*()> compositor, bool x11)
    : compositor_{std::move(compositor)}, x11_{x11} {}
LaunchActivation::~LaunchActivation() = default;

std::vector<std::string> LaunchActivation::environmentForLaunch() {
    ++launches_;
    if (compositor_) {
        const std::string token = waylandToken();
        if (token.empty()) return {};
        return {"XDG_ACTIVATION_TOKEN=" + token, "DESKTOP_STARTUP_ID=" + token};
    }
    if (!x11_) return {};
    // Without a server timestamp (no X request is made for it) the id carries none, which window
    // managers take as no reason to refuse the focus.
    return {"DESKTOP_STARTUP_ID=tavrolin-" + std::to_string(::getpid()) + "-" + std::to_string(launches_) + "-" +
            std::to_string(std::time(nullptr))};
}

// A compositor that cannot be reached, stays silent or offers no activation gives no token: the
// launch goes on.
std::string LaunchActivation::waylandToken() {
    WaylandConnection* wayland = offered_ ? compositor_() : nullptr;
    if (!wayland || !wayland->health()) return {};
    if (!wayland->offers(xdg_activation_v1_interface)) {
        offered_ = false;
        return {};
    }
    auto* activation = reinterpret_cast<xdg_activation_v1*>(wayland->bind(xdg_activation_v1_interface, 1));
    xdg_activation_token_v1* request = xdg_activation_v1_get_activation_token(activation);
    std::string token;
    static const xdg_activation_token_v1_listener listener{&tokenDone};
    xdg_activation_token_v1_add_listener(request, &listener, &token);
    xdg_activation_token_v1_set_app_id(request, "tavrolin");
    xdg_activation_token_v1_commit(request);
    const bool answered = wayland->roundTrip().ok();
    xdg_activation_token_v1_destroy(request);
    xdg_activation_v1_destroy(activation);
    return answered ? token : std::string{};
}

}  // namespace tav
