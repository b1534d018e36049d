#include "platform/posix/focus/bus_name_owner.h"

#include <gio/gio.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>

#include "platform/posix/glib_handles.h"
#include "platform/posix/session/session_bus.h"

namespace tav {

namespace {

// The bus daemon answers in well under a millisecond; a look at the focus must stay short.
constexpr std::chrono::milliseconds kBusBound{250};

bool nobodyOwns(const GError* error) {
    return g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER) ||
           g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN);
}

}  // namespace

pid_t busNameOwner(const std::string& name) {
    // The connection is empty once that bus was found gone or silent.
    static std::optional<std::string> askedAddress;
    static GObjectPtr<GDBusConnection> bus;
    const std::string address = sessionBusAddress().value_or("");
    if (askedAddress != address) {
        askedAddress = address;
        Result<GObjectPtr<GDBusConnection>> connected = connectToSessionBus(kBusBound);
        bus = connected ? std::move(connected).value() : GObjectPtr<GDBusConnection>{};
    }
    if (!bus) return 0;
    GError* rawError = nullptr;
    const VariantPtr reply{g_dbus_connection_call_sync(
        bus.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "GetConnectionUnixProcessID", g_variant_new("(s)", name.c_str()), G_VARIANT_TYPE("(u)"),
        G_DBUS_CALL_FLAGS_NO_AUTO_START, static_cast<int>(kBusBound.count()), nullptr, &rawError)};
    const ErrorPtr error{rawError};
    if (reply) {
        guint32 process = 0;
        g_variant_get(reply.get(), "(u)", &process);
        return static_cast<pid_t>(process);
    }
    // Silence, a closed bus or a refusal will not mend itself within the launch.
    if (!nobodyOwns(error.get())) bus.reset();
    return 0;
}

}  // namespace tav
