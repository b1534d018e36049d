/*
 * Looks for the session bus through the environment and the file system alone, without connecting
 * to it, so an address in the variable counts even if nothing listens there.
 */
#include "platform/posix/session/session_bus_place.h"

#include <cstdlib>
#include <filesystem>

namespace tav {

std::optional<std::string> runtimeBusSocket() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return std::nullopt;
    const std::filesystem::path socket = std::filesystem::path{runtime} / "bus";
    std::error_code error;
    // With the error code argument a missing or unreadable path yields false instead of throwing.
    if (!std::filesystem::is_socket(socket, error)) return std::nullopt;
    return socket.string();
}

bool sessionBusNamed() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return (address && *address) || runtimeBusSocket();
}

}  // namespace tav
