#pragma once

#include <optional>
#include <string>

namespace tav {

// Where the session bus is, as our environment names it, found without GLib and without starting
// a bus: the socket $XDG_RUNTIME_DIR/bus, when it is one.
std::optional<std::string> runtimeBusSocket();

// Whether the session has a bus to ask: DBUS_SESSION_BUS_ADDRESS, or the runtime folder's socket.
bool sessionBusNamed();

}  // namespace tav
