#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/status.h"

struct wl_display;
struct wl_interface;
struct wl_proxy;
struct wl_registry;

namespace tav {

// A connection to the Wayland compositor of WAYLAND_DISPLAY and the globals it announced.
class WaylandConnection {
public:
    // The connection, or nothing with the reason in `refusal`.
    static std::unique_ptr<WaylandConnection> open(std::string& refusal);
    ~WaylandConnection();
    WaylandConnection(const WaylandConnection&) = delete;
    WaylandConnection& operator=(const WaylandConnection&) = delete;

    bool offers(const wl_interface& interface) const;
    // Binds the first global of that interface, at most at this version; null when none is offered.
    wl_proxy* bind(const wl_interface& interface, std::uint32_t version);

    // Waits until the compositor has handled every request sent; fails when it closed the connection.
    Status roundTrip();
    wl_display* display() const { return display_; }

private:
    struct Global {
        std::uint32_t name;
        std::string interface;
        std::uint32_t version;
    };
    explicit WaylandConnection(wl_display* display);
    Status failure() const;
    static void announce(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                         std::uint32_t version);

    wl_display* display_;
    wl_registry* registry_ = nullptr;
    std::vector<Global> globals_;
};

// Destroys a protocol object whose interface has no destructor request of its own.
struct WaylandProxyDestroyer {
    void operator()(wl_proxy* proxy) const;
};

}  // namespace tav
