/*
 * Turns GDBus's asynchronous connect and call into blocking ones that end by a deadline or a stop.
 * Each step starts its operation with a private main context as the thread's default, then
 * iterates that context until the callback has filled a shared Pending, and makes a Result of what
 * it finds there. A stop comes back as Failure::Stopped and a timeout as Failure::Unavailable. The
 * code here runs the context only during a wait, so an answer that comes between waits is
 * dispatched in the next one.
 */
#include "platform/posix/session/bounded_bus.h"


namespace tav {

namespace {

using Clock = BoundedBus::Clock;

// Often enough to see a signal or the window's close well within a second.
constexpr std::chrono::milliseconds kLook{10};

// What an asynchronous step leaves behind. Shared with its callback, which may come after a caller
// that gave up has gone.
struct Pending {
    // Set by the callback on success and failure alike; it tells that the step has ended, not that
    // it went well.
    bool done = false;
    GObjectPtr<GDBusConnection> bus;
    VariantPtr reply;
    ErrorPtr error;
};
using PendingHold = std::shared_ptr<Pending>;

// GLib carries one raw pointer, so a copy of the shared pointer goes on the heap. Only takeHold()
// frees it, so each hold must reach exactly one callback.
gpointer holdFor(const PendingHold& pending) { return std::make_unique<PendingHold>(pending).release(); }
PendingHold takeHold(gpointer data) { return *std::unique_ptr<PendingHold>{static_cast<PendingHold*>(data)}; }

// The finish call gives either a connection or an error, and the caller tells them apart by the
// null one. A connection that comes after connect() gave up belongs to this hold alone and is
// released on return.
void connected(GObject*, GAsyncResult* result, gpointer data) {
    const PendingHold pending = takeHold(data);
    GError* error = nullptr;
    pending->bus.reset(g_dbus_connection_new_for_address_finish(result, &error));
    pending->error.reset(error);
    pending->done = true;
}

void answered(GObject* bus, GAsyncResult* result, gpointer data) {
    const PendingHold pending = takeHold(data);
    GError* error = nullptr;
    pending->reply.reset(g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error));
    pending->error.reset(error);
    pending->done = true;
}

WaitEnd iterate(GMainContext* context, const bool& done, Clock::time_point deadline) {
    // The blocking iteration below would sleep until the bus sent something. This tick wakes it
    // every 10 ms, so a silent bus cannot keep the stop and the deadline from being looked at.
    const SourcePtr tick{g_timeout_source_new(static_cast<guint>(kLook.count()))};
    g_source_set_callback(tick.get(), [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr, nullptr);
    g_source_attach(tick.get(), context);
    // `done` is looked at first, so an answer already in hand counts as Ready even when the
    // deadline has passed or a stop has come.
    while (!done) {
        if (stopRequested()) return WaitEnd::Stopped;
        if (Clock::now() >= deadline) return WaitEnd::TimedOut;
        g_main_context_iteration(context, TRUE);
    }
    return WaitEnd::Ready;
}

// Long enough for a cancelled step to come back, short enough not to hold an end.
constexpr std::chrono::milliseconds kCancelGrace{200};

// A step given up is cancelled and given a moment to come back; a callback that comes later still
// finds its state held.
WaitEnd awaitStep(GMainContext* context, const Pending& pending, GCancellable* cancellable, Clock::time_point deadline) {
    const WaitEnd end = iterate(context, pending.done, deadline);
    if (end == WaitEnd::Ready) return end;
    g_cancellable_cancel(cancellable);
    const Clock::time_point grace = Clock::now() + kCancelGrace;
    // Iterates without blocking, as nothing is sure to wake the context here, and sleeps 1 ms when
    // there was nothing to dispatch.
    while (!pending.done && Clock::now() < grace)
        if (!g_main_context_iteration(context, FALSE)) g_usleep(1000);
    // The first verdict stands: a reply that slips in during the grace is still reported as a
    // timeout or a stop.
    return end;
}

// The whole time a step was allowed, not what remains of it: 5000 ms gives "5 s", 1500 ms gives
// "1500 ms".
std::string timeLeft(Clock::time_point start, Clock::time_point deadline) {
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - start).count();
    return milliseconds % 1000 == 0 ? std::to_string(milliseconds / 1000) + " s" : std::to_string(milliseconds) + " ms";
}

}  // namespace

Result<std::unique_ptr<BoundedBus>> BoundedBus::connect(const std::string& address, Clock::time_point deadline,
                                                        std::string what) {
    using Connected = Result<std::unique_ptr<BoundedBus>>;
    const Clock::time_point start = Clock::now();
    MainContextPtr context{g_main_context_new()};
    const GObjectPtr<GCancellable> cancellable{g_cancellable_new()};
    const auto pending = std::make_shared<Pending>();
    WaitEnd end;
    {
        // GDBus delivers a callback in the context that was the thread's default when the
        // operation began, so this must come before the start. The block pops it again before the
        // context moves into the new object.
        const ThreadDefaultContext inContext{context.get()};
        g_dbus_connection_new_for_address(
            address.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, cancellable.get(), connected, holdFor(pending));
        end = awaitStep(context.get(), *pending, cancellable.get(), deadline);
    }
    if (end == WaitEnd::Stopped) return Connected::failure(stoppedReason(), Failure::Stopped);
    if (end == WaitEnd::TimedOut)
        return Connected::failure(what + " did not answer within " + timeLeft(start, deadline), Failure::Unavailable);
    if (!pending->bus)
        return Connected::failure("cannot reach " + what + ": " + describe(pending->error.get()), Failure::Unavailable);
    // A bus that goes must not end the program.
    g_dbus_connection_set_exit_on_close(pending->bus.get(), FALSE);
    return std::unique_ptr<BoundedBus>{new BoundedBus{std::move(pending->bus), std::move(context), std::move(what)}};
}

BoundedBus::BoundedBus(GObjectPtr<GDBusConnection> bus, MainContextPtr context, std::string what)
    : bus_{std::move(bus)}, context_{std::move(context)}, what_{std::move(what)} {}

// Closed without waiting for the bus to take it: a silent bus must not hold the end.
BoundedBus::~BoundedBus() {
    // Null once take() has handed the connection on.
    if (bus_) g_dbus_connection_close(bus_.get(), nullptr, nullptr, nullptr);
}

Result<VariantPtr> BoundedBus::call(const char* service, const char* path, const char* interface, const char* method,
                                    GVariant* parameters, const GVariantType* replyType, GDBusCallFlags flags,
                                    Clock::time_point deadline) {
    const Clock::time_point start = Clock::now();
    const GObjectPtr<GCancellable> cancellable{g_cancellable_new()};
    const auto pending = std::make_shared<Pending>();
    const ThreadDefaultContext inContext{context_.get()};
    // The -1 leaves GDBus its own default limit; awaitStep() is what holds the call to the
    // deadline.
    g_dbus_connection_call(bus_.get(), service, path, interface, method, parameters, replyType, flags, -1,
                           cancellable.get(), answered, holdFor(pending));
    const WaitEnd end = awaitStep(context_.get(), *pending, cancellable.get(), deadline);
    const std::string what = std::string{method} + " on " + what_;
    if (end == WaitEnd::Stopped) return Result<VariantPtr>::failure(stoppedReason(), Failure::Stopped);
    if (end == WaitEnd::TimedOut)
        return Result<VariantPtr>::failure(what + " had no answer within " + timeLeft(start, deadline), Failure::Unavailable);
    // An error that came in time carries no failure kind, unlike a stop or a timeout.
    if (!pending->reply) return Result<VariantPtr>::failure(what + " failed: " + describe(pending->error.get()));
    return std::move(pending->reply);
}

// Cancels nothing when it gives up. `done` is a plain bool read between iterations, so a callback
// dispatched in this context, on this thread, should set it.
WaitEnd BoundedBus::iterateUntil(const bool& done, Clock::time_point deadline) {
    return iterate(context_.get(), done, deadline);
}

}  // namespace tav
