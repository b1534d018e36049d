/*
 * Finds the session bus's address and opens a connection to it within a time bound. The address
 * variable wins over the socket in the runtime folder, and without either no connection is
 * attempted.
 */
#include "platform/posix/session/session_bus.h"

#include "platform/posix/session/bounded_bus.h"
#include "platform/posix/session/session_bus_place.h"

#include <cstdlib>

namespace tav {

std::string describe(const GError* error) { return error && error->message ? error->message : "no reason given"; }

std::optional<std::string> sessionBusAddress() {
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return address;
    const std::optional<std::string> socket = runtimeBusSocket();
    if (!socket) return std::nullopt;
    // Characters with a meaning in D-Bus addresses must be escaped: a comma in the path becomes
    // %2C, where a bare one would start another key.
    const TextPtr escaped{g_dbus_address_escape_value(socket->c_str())};
    return std::string{"unix:path="} + escaped.get();
}

// Through the one bounded connect, so that a bus that trickles its handshake or a signal ends it too.
Result<GObjectPtr<GDBusConnection>> connectToBus(const std::string& address, std::chrono::milliseconds bound) {
    Result<std::unique_ptr<BoundedBus>> bus = BoundedBus::connect(address, std::chrono::steady_clock::now() + bound);
    if (bus) return std::move(**bus).take();
    // A stop and a silent bus pass on unchanged. Silence is recognised by the words of the reason,
    // so rewording it would add the "no session bus" prefix below.
    if (bus.kind() == Failure::Stopped || bus.reason().find("did not answer") != std::string::npos)
        return Result<GObjectPtr<GDBusConnection>>::failure(bus.status());
    return Result<GObjectPtr<GDBusConnection>>::failure("no session bus (" + bus.reason() + ")", bus.kind());
}

Result<GObjectPtr<GDBusConnection>> connectToSessionBus(std::chrono::milliseconds bound) {
    const std::optional<std::string> address = sessionBusAddress();
    if (!address) return Result<GObjectPtr<GDBusConnection>>::failure("no session bus");
    return connectToBus(*address, bound);
}

}  // namespace tav
