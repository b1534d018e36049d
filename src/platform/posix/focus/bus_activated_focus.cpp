#include "platform/posix/focus/bus_activated_focus.h"

#include <gio/gio.h>

#include <chrono>
#include <utility>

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

struct BusNameOwners::Bus {
    GObjectPtr<GDBusConnection> connection;
};

pid_t BusNameOwners::processOf(const std::string& name) {
    if (!bus_) {
        bus_ = std::make_shared<Bus>();
        if (Result<GObjectPtr<GDBusConnection>> connected = connectToSessionBus(kBusBound))
            bus_->connection = std::move(connected).value();
    }
    if (!bus_->connection) return 0;
    GError* rawError = nullptr;
    const VariantPtr reply{g_dbus_connection_call_sync(
        bus_->connection.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "GetConnectionUnixProcessID", g_variant_new("(s)", name.c_str()), G_VARIANT_TYPE("(u)"),
        G_DBUS_CALL_FLAGS_NO_AUTO_START, static_cast<int>(kBusBound.count()), nullptr, &rawError)};
    const ErrorPtr error{rawError};
    if (reply) {
        guint32 process = 0;
        g_variant_get(reply.get(), "(u)", &process);
        return static_cast<pid_t>(process);
    }
    // Silence, a closed bus or a refusal will not mend itself within the launch.
    if (!nobodyOwns(error.get())) bus_->connection.reset();
    return 0;
}

BusActivatedFocus::BusActivatedFocus(std::unique_ptr<WindowFocus> desktop) : desktop_{std::move(desktop)} {}

FoundWindow BusActivatedFocus::find(const Launched& launched) {
    if (launched.process != 0 || launched.busName.empty()) return desktop_->find(launched);
    Launched owned = launched;
    owned.process = owners_.processOf(launched.busName);
    const FoundWindow found = desktop_->find(owned);
    // Without an owner yet, no process of it can have ended: the activation is still under way.
    if (owned.process == 0 && found.focus == FocusOnLaunch::Ended) return {FocusOnLaunch::NoWindowYet};
    return found;
}

void BusActivatedFocus::activate(const FoundWindow& found) { desktop_->activate(found); }

}  // namespace tav
