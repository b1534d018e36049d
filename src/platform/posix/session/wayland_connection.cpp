/*
 * Opens a bounded connection to the Wayland compositor and records the globals it announces.
 * open() connects, listens to the registry and makes one round trip, after which offers() and
 * bind() answer from the recorded list. Each round trip runs through waitUntil(), which
 * dispatches, flushes and reads in turns under one deadline. A broken or silent connection is
 * remembered in lost_ and fails later round trips at once, while a stop of the run leaves it
 * usable.
 */
#include "platform/posix/session/wayland_connection.h"

#include <poll.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/posix/session/bounded_wait.h"

namespace tav {

namespace {

// Serves the messages only; the connection itself is made by wl_display_connect(nullptr).
std::string displayName() {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    return name && *name ? name : "wayland-0";
}

std::chrono::milliseconds leftUntil(std::chrono::steady_clock::time_point deadline) {
    // Rounded up, so that 0.4 ms left still waits 1 ms instead of spinning on zero waits. Once the
    // deadline has passed the result is zero or negative.
    return std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
}

Status silence() {
    return Status::failure("the Wayland compositor \"" + displayName() + "\" did not answer within " +
                           std::to_string(kDisplayAnswerLimit.count()) + " seconds");
}

}  // namespace

Result<std::unique_ptr<WaylandConnection>> WaylandConnection::open() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return Result<std::unique_ptr<WaylandConnection>>::failure(
            "cannot connect to the Wayland compositor \"" + displayName() + "\": " + std::strerror(errno));
    // Owned from here on, so a failing round trip below also disconnects the display.
    std::unique_ptr<WaylandConnection> connection{new WaylandConnection{display}};
    // Static because libwayland keeps the pointer to the listener and does not copy it. Removals
    // are ignored, so globals_ holds what was announced, in that order.
    static const wl_registry_listener listener{&WaylandConnection::announce,
                                               [](void*, wl_registry*, std::uint32_t) {}};
    connection->registry_ = wl_display_get_registry(display);
    wl_registry_add_listener(connection->registry_, &listener, connection.get());
    // The compositor announces its globals before it answers the sync, so the list is filled when
    // this returns.
    if (const Status listed = connection->roundTrip(); !listed)
        return Result<std::unique_ptr<WaylandConnection>>::failure(listed);
    return connection;
}

WaylandConnection::WaylandConnection(wl_display* display) : display_{display} {}

WaylandConnection::~WaylandConnection() {
    // The registry is a proxy of this display and has to go before the disconnect.
    if (registry_) wl_registry_destroy(registry_);
    wl_display_disconnect(display_);
}

void WaylandConnection::announce(void* data, wl_registry*, std::uint32_t name, const char* interface,
                                 std::uint32_t version) {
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
        // Binding above the announced version is a protocol error that ends the connection: asked
        // for 4 with 2 announced, this binds 2.
        const std::uint32_t agreed = std::min(version, global.version);
        return static_cast<wl_proxy*>(wl_registry_bind(registry_, global.name, &interface, agreed));
    }
    return nullptr;
}

Status WaylandConnection::roundTrip() {
    if (!lost_) return lost_;
    bool done = false;
    static const wl_callback_listener listener{[](void* data, wl_callback*, std::uint32_t) { *static_cast<bool*>(data) = true; }};
    // Declared after done and so destroyed before it: when the wait fails early, a late answer
    // finds no callback that would write to the dead flag.
    const WaylandProxyPtr callback{reinterpret_cast<wl_proxy*>(wl_display_sync(display_))};
    wl_callback_add_listener(reinterpret_cast<wl_callback*>(callback.get()), &listener, &done);
    return waitUntil(done);
}

// wl_display_roundtrip's loop, with each wait for the socket bounded. The window's events are
// handled only between reads, never while one is prepared: a run they start may use this connection.
Status WaylandConnection::waitUntil(const bool& done) {
    const auto deadline = std::chrono::steady_clock::now() + kDisplayAnswerLimit;
    const int fd = wl_display_get_fd(display_);
    while (!done) {
        if (wl_display_dispatch_pending(display_) < 0) return lose(failure());
        // The dispatch may have delivered the awaited answer, and waiting for the socket then
        // could last until the deadline.
        if (done) break;
        if (wl_display_prepare_read(display_) != 0) continue;  // events came meanwhile: dispatch them
        // Requests still in the buffer would get no answer, so they go out before the wait. Each
        // prepared read must end in a read or a cancel, hence the cancel on every way out below.
        if (const Status flushed = flush(deadline); !flushed) {
            wl_display_cancel_read(display_);
            return flushed;
        }
        // Waiting in slices lets stopRequested() be looked at even when nothing arrives. A slice
        // that runs out is no failure until the deadline itself has passed.
        const WaitEnd end = pollOnce(fd, POLLIN, std::clamp(leftUntil(deadline), std::chrono::milliseconds{0}, kWaitSlice));
        if (end == WaitEnd::Ready) {
            if (wl_display_read_events(display_) < 0) return lose(failure());
            continue;
        }
        wl_display_cancel_read(display_);
        // Not passed to lose(): the connection is intact and later round trips may use it.
        if (end == WaitEnd::Stopped || stopRequested()) return Status::stopped(stoppedReason());
        if (leftUntil(deadline).count() <= 0) return lose(silence());
    }
    return Status::success();
}

Status WaylandConnection::flush(std::chrono::steady_clock::time_point deadline) {
    while (wl_display_flush(display_) < 0) {
        // EAGAIN means the socket's buffer is full, so the loop waits until it can be written. Any
        // other error is final.
        if (errno != EAGAIN) return lose(failure());
        const WaitEnd end = pollOnce(wl_display_get_fd(display_), POLLOUT, std::max(leftUntil(deadline), std::chrono::milliseconds{0}));
        if (end == WaitEnd::Stopped) return Status::stopped(stoppedReason());
        if (end == WaitEnd::TimedOut) return lose(silence());
    }
    return Status::success();
}

Status WaylandConnection::lose(Status reason) {
    lost_ = std::move(reason);
    return lost_;
}

Status WaylandConnection::failure() const {
    const int error = wl_display_get_error(display_);
    std::string reason = "the Wayland compositor \"" + displayName() + "\" ended the connection";
    // Only a protocol error has a code and an interface to report; the interface may still be
    // null.
    if (error == EPROTO) {
        const wl_interface* interface = nullptr;
        std::uint32_t object = 0;
        const std::uint32_t code = wl_display_get_protocol_error(display_, &interface, &object);
        return Status::failure(reason + ": protocol error " + std::to_string(code) + " on " +
                               (interface ? interface->name : "an object"));
    }
    return Status::failure(reason + (error ? std::string{": "} + std::strerror(error) : std::string{}));
}

void WaylandProxyDestroyer::operator()(wl_proxy* proxy) const { wl_proxy_destroy(proxy); }

}  // namespace tav
