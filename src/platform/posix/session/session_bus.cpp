#include "platform/posix/session/session_bus.h"

#include <cstdlib>
#include <filesystem>

namespace tav {

namespace {

struct Connecting {
    GDBusConnection* bus = nullptr;
    GError* error = nullptr;
    bool done = false;
};

void connected(GObject*, GAsyncResult* result, gpointer data) {
    auto* state = static_cast<Connecting*>(data);
    state->bus = g_dbus_connection_new_for_address_finish(result, &state->error);
    state->done = true;
}

gboolean cancelConnecting(gpointer cancellable) {
    g_cancellable_cancel(static_cast<GCancellable*>(cancellable));
    return G_SOURCE_REMOVE;
}

}  // namespace

std::string describe(const GError* error) { return error && error->message ? error->message : "no reason given"; }

std::optional<std::string> sessionBusAddress() {
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return address;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return std::nullopt;
    const std::filesystem::path socket = std::filesystem::path{runtime} / "bus";
    std::error_code error;
    if (!std::filesystem::is_socket(socket, error)) return std::nullopt;
    const TextPtr escaped{g_dbus_address_escape_value(socket.c_str())};
    return std::string{"unix:path="} + escaped.get();
}

Result<GObjectPtr<GDBusConnection>> connectToBus(const std::string& address, std::chrono::milliseconds bound) {
    const MainContextPtr context{g_main_context_new()};
    const GObjectPtr<GCancellable> cancellable{g_cancellable_new()};
    Connecting state;
    g_main_context_push_thread_default(context.get());
    g_dbus_connection_new_for_address(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, cancellable.get(), connected, &state);
    {
        const SourcePtr timeout{g_timeout_source_new(static_cast<guint>(bound.count()))};
        g_source_set_callback(timeout.get(), cancelConnecting, cancellable.get(), nullptr);
        g_source_attach(timeout.get(), context.get());
        while (!state.done) g_main_context_iteration(context.get(), TRUE);
    }
    g_main_context_pop_thread_default(context.get());
    const ErrorPtr error{state.error};
    if (!state.bus) {
        if (g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED))
            return Result<GObjectPtr<GDBusConnection>>::failure("the session bus did not answer within " +
                                                               std::to_string(bound.count()) + " ms");
        return Result<GObjectPtr<GDBusConnection>>::failure("no session bus (" + describe(error.get()) + ")");
    }
    return GObjectPtr<GDBusConnection>{state.bus};
}

Result<GObjectPtr<GDBusConnection>> connectToSessionBus(std::chrono::milliseconds bound) {
    const std::optional<std::string> address = sessionBusAddress();
    if (!address) return Result<GObjectPtr<GDBusConnection>>::failure("no session bus");
    return connectToBus(*address, bound);
}

}  // namespace tav
