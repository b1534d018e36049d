#pragma once

#include <gio/gio.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "platform/posix/glib_handles.h"
#include "platform/posix/session/bounded_wait.h"
#include "platform/posix/session/session_bus.h"
#include "platform/status.h"

namespace tav {

// A connection to a message bus on a main context of its own, on which nothing waits beyond its
// deadline or a stop of the run (a termination signal, the window's close): the connect, the
// authentication and the Hello share one deadline, and each call has its own. A bus that accepts and
// never answers, or answers a byte at a time, is given up at the deadline.
class BoundedBus {
public:
    using Clock = std::chrono::steady_clock;

    // `what` names the bus in the reasons ("the session bus").
    static Result<std::unique_ptr<BoundedBus>> connect(const std::string& address, Clock::time_point deadline,
                                                       std::string what = "the session bus");
    ~BoundedBus();
    BoundedBus(const BoundedBus&) = delete;
    BoundedBus& operator=(const BoundedBus&) = delete;

    // A method call and its reply by the deadline; `parameters` is consumed (a floating reference).
    Result<VariantPtr> call(const char* service, const char* path, const char* interface, const char* method,
                            GVariant* parameters, const GVariantType* replyType, GDBusCallFlags flags,
                            Clock::time_point deadline);
    // Runs the bus's context until `done` holds, the deadline passes or the run is to stop.
    WaitEnd iterateUntil(const bool& done, Clock::time_point deadline);

    GDBusConnection* get() const { return bus_.get(); }
    // The connection for a caller that waits on it in its own bounded way; this then closes nothing.
    GObjectPtr<GDBusConnection> take() && { return std::move(bus_); }
    GMainContext* context() const { return context_.get(); }

private:
    BoundedBus(GObjectPtr<GDBusConnection> bus, MainContextPtr context, std::string what);

    GObjectPtr<GDBusConnection> bus_;
    MainContextPtr context_;
    std::string what_;
};

// The context is the thread's default while it lives, so that answers are dispatched in it.
class ThreadDefaultContext {
public:
    explicit ThreadDefaultContext(GMainContext* context) : context_{context} { g_main_context_push_thread_default(context_); }
    ~ThreadDefaultContext() { g_main_context_pop_thread_default(context_); }
    ThreadDefaultContext(const ThreadDefaultContext&) = delete;
    ThreadDefaultContext& operator=(const ThreadDefaultContext&) = delete;

private:
    GMainContext* context_;
};

}  // namespace tav
