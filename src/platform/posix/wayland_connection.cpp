/*
 * Opens a connection to the Wayland compositor and collects the globals it announces, so that
 * callers can ask for an interface and bind it. The registry listener fills the list during the
 * round trip in open, which is why a connection is handed out only after that has succeeded. Later
 * failures of a round trip are turned into a readable reason from the display's error state.
 */
#include "platform/posix/wayland_connection.h"

#include <wayland-client.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace tav {

namespace {

std::string displayName() {
    // Serves the messages only: wl_display_connect(nullptr) finds the display by itself.
    const char* name = std::getenv("WAYLAND_DISPLAY");
    return name && *name ? name : "wayland-0";
}

}  // namespace

std::unique_ptr<WaylandConnection> WaylandConnection::open(std::string& refusal) {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        refusal = "cannot connect to the Wayland compositor \"" + displayName() + "\": " + std::strerror(errno);
        return nullptr;
    }
    // Owns the display from here on, so the early return below also disconnects it.
    std::unique_ptr<WaylandConnection> connection{new WaylandConnection{display}};
    // Static because libwayland keeps the pointer to the listener and does not copy it.
    static const wl_registry_listener listener{&WaylandConnection::announce,
                                               [](void*, wl_registry*, std::uint32_t) {}};
    connection->registry_ = wl_display_get_registry(display);
    wl_registry_add_listener(connection->registry_, &listener, connection.get());
    // The compositor sends its globals before it answers the round trip, so globals_ is filled
    // when this returns.
    if (const Status listed = connection->roundTrip(); !listed) {
        refusal = listed.reason();
        return nullptr;
    }
    return connection;
}

WaylandConnection::WaylandConnection(wl_display* display) : display_{display} {}

WaylandConnection::~WaylandConnection() {
    // The registry is a proxy of the display and must go before it; the same holds for whatever
    // callers have bound.
    if (registry_) wl_registry_destroy(registry_);
    wl_display_disconnect(display_);
}

void WaylandConnection::announce(void* data, wl_registry*, std::uint32_t name, const char* interface,
                                 std::uint32_t version) {
    // The interface's name lasts only for this callback, so Global keeps a copy.
    static_cast<WaylandConnection*>(data)->globals_.push_back({name, interface, version});
}

bool WaylandConnection::offers(const wl_interface& interface) const {
    for (const Global& global : globals_)
        if (global.interface == interface.name) return true;
    return false;
}

wl_proxy* WaylandConnection::bind(const wl_interface& interface, std::uint32_t version) {
    for (const Global& global : globals_) {
        if (global.interface != interface.name) continue;
        // Binding above the announced version is a protocol error that ends the connection: 5
        // wanted and 3 announced binds 3.
        const std::uint32_t agreed = std::min(version, global.version);
        return static_cast<wl_proxy*>(wl_registry_bind(registry_, global.name, &interface, agreed));
    }
    return nullptr;
}

Status WaylandConnection::roundTrip() {
    // Also dispatches the events of the default queue, so listeners may run inside this call.
    if (wl_display_roundtrip(display_) < 0) return failure();
    return Status::success();
}

Status WaylandConnection::failure() const {
    const int error = wl_display_get_error(display_);
    std::string reason = "the Wayland compositor \"" + displayName() + "\" ended the connection";
    // EPROTO means that the compositor rejected a request; the code has a meaning only within the
    // interface named beside it, which may be null.
    if (error == EPROTO) {
        const wl_interface* interface = nullptr;
        std::uint32_t object = 0;
        const std::uint32_t code = wl_display_get_protocol_error(display_, &interface, &object);
        return Status::failure(reason + ": protocol error " + std::to_string(code) + " on " +
                               (interface ? interface->name : "an object"));
    }
    return Status::failure(reason + (error ? std::string{": "} + std::strerror(error) : std::string{}));
}

// Frees the client's side only and sends nothing to the compositor.
void WaylandProxyDestroyer::operator()(wl_proxy* proxy) const { wl_proxy_destroy(proxy); }

}  // namespace tav
