#pragma once

#include <chrono>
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

// Destroys a protocol object whose interface has no destructor request of its own.
struct WaylandProxyDestroyer {
    void operator()(wl_proxy* proxy) const;
};
using WaylandProxyPtr = std::unique_ptr<wl_proxy, WaylandProxyDestroyer>;

// A connection to the Wayland compositor of WAYLAND_DISPLAY and the globals it announced. No wait on
// it lasts beyond kDisplayAnswerLimit or a stop of the run; a compositor that stays silent so long
// or closes the connection has lost it, and every later round trip fails with that reason.
class WaylandConnection {
public:
    static Result<std::unique_ptr<WaylandConnection>> open();
    ~WaylandConnection();
    WaylandConnection(const WaylandConnection&) = delete;
    WaylandConnection& operator=(const WaylandConnection&) = delete;

    bool offers(const wl_interface& interface) const;
    // Binds the first global of that interface, at most at this version; null when none is offered.
    wl_proxy* bind(const wl_interface& interface, std::uint32_t version);

    // Waits until the compositor has handled every request sent, or fails with the reason.
    Status roundTrip();
    // Fails with the reason once the connection is lost.
    const Status& health() const { return lost_; }
    wl_display* display() const { return display_; }

private:
    struct Global {
        std::uint32_t name;
        std::string interface;
        std::uint32_t version;
    };
    explicit WaylandConnection(wl_display* display);
    Status waitUntil(const bool& done);
    Status flush(std::chrono::steady_clock::time_point deadline);
    Status failure() const;
    Status lose(Status reason);
    static void announce(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                         std::uint32_t version);

    wl_display* display_;
    wl_registry* registry_ = nullptr;
    std::vector<Global> globals_;
    Status lost_ = Status::success();
};

}  // namespace tav
