#include "platform/posix/launching/systemd_scope.h"

#include <cstdio>

namespace tav {

namespace {

// A launch must stay quick: no wait on the bus lasts longer.
constexpr int kBusBoundMs = 250;
constexpr std::size_t kUnitNameMax = 255;

constexpr const char* kManagerName = "org.freedesktop.systemd1";
constexpr const char* kManagerPath = "/org/freedesktop/systemd1";
constexpr const char* kManagerInterface = "org.freedesktop.systemd1.Manager";

bool keptInUnitName(char c, bool first) {
    if (c == '.') return !first;  // a leading dot would make a hidden name
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ':';
}

// Each byte a unit name cannot hold as \xNN (the dash too: it parts the name's pieces), cut
// before the piece that would make it longer than room.
std::string escapedForUnitName(std::string_view text, std::size_t room) {
    std::string escaped;
    for (const char c : text) {
        char piece[5] = {c, '\0'};
        if (!keptInUnitName(c, escaped.empty()))
            std::snprintf(piece, sizeof piece, "\\x%02x", static_cast<unsigned char>(c));
        if (escaped.size() + std::char_traits<char>::length(piece) > room) break;
        escaped += piece;
    }
    return escaped;
}

GVariant* transientScopeRequest(pid_t pid, std::string_view program) {
    const std::string name = scopeUnitName(program, pid);
    const std::string description = std::string{program} + " launched by Tavrolin";
    const guint32 pids[] = {static_cast<guint32>(pid)};
    GVariantBuilder properties;
    g_variant_builder_init(&properties, G_VARIANT_TYPE("a(sv)"));
    g_variant_builder_add(&properties, "(sv)", "PIDs",
                          g_variant_new_fixed_array(G_VARIANT_TYPE_UINT32, pids, 1, sizeof pids[0]));
    // Gone once its program ends, whatever its status.
    g_variant_builder_add(&properties, "(sv)", "CollectMode", g_variant_new_string("inactive-or-failed"));
    g_variant_builder_add(&properties, "(sv)", "Description", g_variant_new_string(description.c_str()));
    return g_variant_new("(ssa(sv)a(sa(sv)))", name.c_str(), "fail", &properties, nullptr);
}

// Silence or a closed bus will not mend itself: later launches do not wait for it again.
bool busIsGone(const GError* error) {
    return g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT) ||
           g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CLOSED) ||
           g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NO_REPLY) ||
           g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_DISCONNECTED);
}

}  // namespace

std::string scopeUnitName(std::string_view program, pid_t pid) {
    const std::string prefix = "app-tavrolin-";
    const std::string suffix = "-" + std::to_string(pid) + ".scope";
    return prefix + escapedForUnitName(program, kUnitNameMax - prefix.size() - suffix.size()) + suffix;
}

SystemdScopes::SystemdScopes(const std::optional<std::string>& busAddress) {
    if (!busAddress) {
        absence_ = "no session bus";
        return;
    }
    auto connection = connectToBus(*busAddress, std::chrono::milliseconds{kBusBoundMs});
    if (connection)
        bus_ = std::move(connection.value());
    else
        absence_ = connection.reason();
}

Status SystemdScopes::adopt(pid_t pid, std::string_view program) {
    if (!bus_) return Status::failure(absence_);
    GError* rawError = nullptr;
    // No auto-start: a bus that only knows how to start a manager must not start one for us.
    const VariantPtr reply{g_dbus_connection_call_sync(
        bus_.get(), kManagerName, kManagerPath, kManagerInterface, "StartTransientUnit",
        transientScopeRequest(pid, program), G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, kBusBoundMs,
        nullptr, &rawError)};
    const ErrorPtr error{rawError};
    if (reply) return Status::success();
    std::string reason = "the systemd user manager did not take " + scopeUnitName(program, pid) + " (" +
                         describe(error.get()) + ")";
    if (busIsGone(error.get())) {
        bus_.reset();
        absence_ = reason;
    }
    return Status::failure(std::move(reason));
}

void startInOwnScope(pid_t pid, std::string_view program) {
    // One connection for the program's life, made at its first launch.
    static SystemdScopes scopes{sessionBusAddress()};
    // Without a manager the program stays in our unit, as it always did.
    (void)scopes.adopt(pid, program);
}

}  // namespace tav
