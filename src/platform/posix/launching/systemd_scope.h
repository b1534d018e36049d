#pragma once

#include <gio/gio.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/posix/glib_handles.h"
#include "platform/posix/session/session_bus.h"
#include "platform/status.h"

namespace tav {

// The transient scope unit of one launched program: app-tavrolin-<program>-<pid>.scope, with the
// program's name escaped to the characters a unit name allows and cut to its length.
std::string scopeUnitName(std::string_view program, pid_t pid);

// The systemd user manager on one bus, which takes launched programs into scopes of their own so
// that stopping our unit (or its end) never ends them. Every wait on the bus is bounded.
class SystemdScopes {
public:
    // Connects to the bus at this D-Bus address; none (or an unreachable bus) means no manager.
    explicit SystemdScopes(const std::optional<std::string>& busAddress);

    // Moves the program into a scope of its own, or says why it stays where it is.
    Status adopt(pid_t pid, std::string_view program);

private:
    GObjectPtr<GDBusConnection> bus_;
    std::string absence_;
};

// Moves a program we just started into a scope of its own under the session's manager, where the
// session has one; otherwise it stays in ours, silently.
void startInOwnScope(pid_t pid, std::string_view program);

}  // namespace tav
