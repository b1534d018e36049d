#pragma once

#include <gio/gio.h>

#include <chrono>
#include <optional>
#include <string>

#include "platform/posix/glib_handles.h"
#include "platform/status.h"

namespace tav {

// The session bus's address as our environment gives it, without starting a bus.
std::optional<std::string> sessionBusAddress();

// A connection of our own to the bus at the address; a bus that accepts and never answers is given
// up after the bound, as is one that is not there.
Result<GObjectPtr<GDBusConnection>> connectToBus(const std::string& address, std::chrono::milliseconds bound);

// The same for the session bus; a refusal says why there is none.
Result<GObjectPtr<GDBusConnection>> connectToSessionBus(std::chrono::milliseconds bound);

// A GLib error's message, or that none was given.
std::string describe(const GError* error);

}  // namespace tav
