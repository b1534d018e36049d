#include "platform/posix/notification.h"

#include <gio/gio.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/portable/text.h"
#include "platform/posix/glib_handles.h"
#include "platform/posix/session/bounded_bus.h"

namespace tav {

namespace {

using Clock = std::chrono::steady_clock;

// The longest the whole notification may keep the run from ending.
constexpr std::chrono::milliseconds kLongestWait{1000};

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kObject = "/org/freedesktop/Notifications";
constexpr const char* kDesktopEntry = "org.tavrolin.Tavrolin";

// One call to the notification service, which the bus starts when it is installed but not running
// (D-Bus activation), waiting until the deadline at most.
Result<VariantPtr> callService(BoundedBus& bus, const char* method, GVariant* arguments, const char* replyType,
                               Clock::time_point deadline) {
    Result<VariantPtr> reply = bus.call(kService, kObject, kService, method, arguments, G_VARIANT_TYPE(replyType),
                                        G_DBUS_CALL_FLAGS_NONE, deadline);
    if (!reply && reply.kind() != Failure::Stopped)
        return Result<VariantPtr>::failure("no notification service answered: " + reply.reason(), Failure::Unavailable);
    return reply;
}

// Servers that read markup in the body say so; to them "<" and "&" in a path must be escaped.
bool readsBodyMarkup(BoundedBus& connection, Clock::time_point deadline) {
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
    // A window run's notification follows its own close; only a signal or the deadline ends it.
    const WindowCloseIgnored afterTheClose;
    const Clock::time_point deadline = Clock::now() + kLongestWait;
    const std::optional<std::string> address = sessionBusAddress();
    if (!address) return Status::failure("there is no session bus");
    const Result<std::unique_ptr<BoundedBus>> connection = BoundedBus::connect(*address, deadline);
    if (!connection) return connection.status();

    std::string text = validUtf8(body);
    if (readsBodyMarkup(**connection, deadline)) text = TextPtr{g_markup_escape_text(text.c_str(), -1)}.get();
    const Result<VariantPtr> sent =
        callService(**connection, "Notify", notifyArguments(validUtf8(title), text), "(u)", deadline);
    return sent.status();
}

}  // namespace tav
