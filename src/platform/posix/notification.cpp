#include "platform/posix/notification.h"

#include <gio/gio.h>
#include <gio/gunixsocketaddress.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/portable/text.h"
#include "platform/posix/glib_handles.h"

namespace tav {

namespace {

using Clock = std::chrono::steady_clock;

// The longest the whole notification may keep the run from ending.
constexpr std::chrono::milliseconds kLongestWait{1000};
constexpr guint kSocketTimeoutSeconds = 1;

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kObject = "/org/freedesktop/Notifications";
constexpr const char* kDesktopEntry = "org.tavrolin.Tavrolin";

Status failureOf(std::string_view what, const GError* error) {
    return Status::failure(std::string{what} + (error ? std::string{": "} + error->message : std::string{}));
}

// The session bus's address: the environment's, or the user's runtime folder's socket. Never an
// "autolaunch:" address, which would start a bus.
std::optional<std::string> sessionBusAddress() {
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return std::string{address};
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return std::nullopt;
    const std::string socket = std::string{runtime} + "/bus";
    struct stat info{};
    if (::stat(socket.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode)) return std::nullopt;
    return "unix:path=" + socket;
}

// The first "unix:" transport of an address as a socket address; other transports are not used.
GObjectPtr<GSocketAddress> unixSocketOf(const std::string& address) {
    for (const std::string& transport : divide(address, ";")) {
        if (!transport.starts_with("unix:")) continue;
        for (const std::string& pair : divide(std::string_view{transport}.substr(5), ",")) {
            const std::size_t equals = pair.find('=');
            if (equals == std::string::npos) continue;
            const std::string key = pair.substr(0, equals);
            const TextPtr value{g_uri_unescape_string(pair.c_str() + equals + 1, nullptr)};
            if (!value) continue;
            if (key == "path")
                return GObjectPtr<GSocketAddress>{g_unix_socket_address_new(value.get())};
            if (key == "abstract")
                return GObjectPtr<GSocketAddress>{
                    g_unix_socket_address_new_with_type(value.get(), -1, G_UNIX_SOCKET_ADDRESS_ABSTRACT)};
        }
    }
    return nullptr;
}

// A connection whose socket gives up on any read or write after a second, so that a bus that
// accepts and never answers cannot hold the run: the handshake and the Hello fail instead.
Result<GObjectPtr<GDBusConnection>> connectBounded(GSocketAddress& socket) {
    const GObjectPtr<GSocketClient> client{g_socket_client_new()};
    g_socket_client_set_timeout(client.get(), kSocketTimeoutSeconds);
    GError* rawError = nullptr;
    const GObjectPtr<GSocketConnection> stream{
        g_socket_client_connect(client.get(), G_SOCKET_CONNECTABLE(&socket), nullptr, &rawError)};
    ErrorPtr error{rawError};
    if (!stream) return Result<GObjectPtr<GDBusConnection>>::failure(failureOf("cannot reach the session bus", error.get()));
    rawError = nullptr;
    GObjectPtr<GDBusConnection> connection{g_dbus_connection_new_sync(
        G_IO_STREAM(stream.get()), nullptr,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &rawError)};
    error.reset(rawError);
    if (!connection) return Result<GObjectPtr<GDBusConnection>>::failure(failureOf("the session bus did not answer", error.get()));
    return connection;
}

int millisecondsLeft(Clock::time_point deadline) {
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
}

// One call to the notification service, which the bus starts when it is installed but not running
// (D-Bus activation), waiting until the deadline at most.
Result<VariantPtr> callService(GDBusConnection& connection, const char* method, GVariant* arguments,
                               const char* replyType, Clock::time_point deadline) {
    const int left = millisecondsLeft(deadline);
    if (left <= 0) {
        if (arguments) g_variant_unref(g_variant_ref_sink(arguments));
        return Result<VariantPtr>::failure("the session bus took longer than a second");
    }
    GError* rawError = nullptr;
    VariantPtr reply{g_dbus_connection_call_sync(&connection, kService, kObject, kService, method, arguments,
                                                 G_VARIANT_TYPE(replyType), G_DBUS_CALL_FLAGS_NONE, left,
                                                 nullptr, &rawError)};
    const ErrorPtr error{rawError};
    if (!reply) return Result<VariantPtr>::failure(failureOf("no notification service answered", error.get()));
    return reply;
}

// Servers that read markup in the body say so; to them "<" and "&" in a path must be escaped.
bool readsBodyMarkup(GDBusConnection& connection, Clock::time_point deadline) {
    const Result<VariantPtr> capabilities = callService(connection, "GetCapabilities", nullptr, "(as)", deadline);
    if (!capabilities) return false;
    GVariantIter* raw = nullptr;
    g_variant_get(capabilities->get(), "(as)", &raw);
    const std::unique_ptr<GVariantIter, decltype(&g_variant_iter_free)> names{raw, &g_variant_iter_free};
    const gchar* name = nullptr;
    bool markup = false;
    while (g_variant_iter_next(names.get(), "&s", &name)) markup = markup || std::string_view{name} == "body-markup";
    return markup;
}

GVariant* notifyArguments(const std::string& title, const std::string& body) {
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string(kDesktopEntry));
    g_variant_builder_add(&hints, "{sv}", "urgency", g_variant_new_byte(1));
    return g_variant_new("(susssasa{sv}i)", "Tavrolin", 0u, kDesktopEntry, title.c_str(), body.c_str(), nullptr,
                         &hints, -1);
}

// Texts that are not UTF-8 would make GVariant refuse the whole call.
std::string validUtf8(const std::string& text) {
    const TextPtr valid{g_utf8_make_valid(text.c_str(), static_cast<gssize>(text.size()))};
    return valid.get();
}

}  // namespace

Status sendDesktopNotification(const std::string& title, const std::string& body) {
    const Clock::time_point deadline = Clock::now() + kLongestWait;
    const std::optional<std::string> address = sessionBusAddress();
    if (!address) return Status::failure("there is no session bus");
    const GObjectPtr<GSocketAddress> socket = unixSocketOf(*address);
    if (!socket) return Status::failure("the session bus " + *address + " is not reached by a local socket");
    const Result<GObjectPtr<GDBusConnection>> connection = connectBounded(*socket);
    if (!connection) return connection.status();

    std::string text = validUtf8(body);
    if (readsBodyMarkup(*connection->get(), deadline)) text = TextPtr{g_markup_escape_text(text.c_str(), -1)}.get();
    const Result<VariantPtr> sent =
        callService(*connection->get(), "Notify", notifyArguments(validUtf8(title), text), "(u)", deadline);
    return sent.status();
}

}  // namespace tav
