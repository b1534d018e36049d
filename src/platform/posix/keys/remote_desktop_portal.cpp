#include "platform/posix/keys/remote_desktop_portal.h"

#include <xkbcommon/xkbcommon.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/posix/keys/key_symbols.h"
#include "platform/posix/keys/seat_keymap.h"
#include "platform/posix/xdg_folders.h"

namespace tav {

namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kRemoteDesktop = "org.freedesktop.portal.RemoteDesktop";
constexpr std::uint32_t kKeyboard = 1;
constexpr std::uint32_t kPersistUntilRevoked = 2;
// Long enough for a person to read the consent dialog; a run is never held for ever.
constexpr std::chrono::seconds kConsentWait{120};
constexpr std::size_t kStrokesPerWait = 64;

// Empty without a state folder: then no token is kept.
std::filesystem::path restoreTokenFile() {
    const std::string state = stateHome();
    if (state.empty()) return {};
    return std::filesystem::path{state} / "tavrolin" / "remote-desktop-restore-token";
}

std::string storedRestoreToken() {
    gchar* contents = nullptr;
    if (!g_file_get_contents(restoreTokenFile().c_str(), &contents, nullptr, nullptr)) return {};
    const TextPtr owned{contents};
    return g_strstrip(contents);
}

// Only the user may read it: the token lets a later run type without asking.
void storeRestoreToken(const std::string& token) {
    const std::filesystem::path file = restoreTokenFile();
    if (file.empty()) return;
    g_mkdir_with_parents(file.parent_path().c_str(), 0700);
    g_file_set_contents_full(file.c_str(), token.c_str(), static_cast<gssize>(token.size()),
                             G_FILE_SET_CONTENTS_CONSISTENT, 0600, nullptr);
}

std::string describe(const GError* error) { return error && error->message ? error->message : "no reason given"; }

VariantPtr portalProperty(GDBusConnection* bus, const char* name, std::string& reason) {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(bus, kPortal, kPortalPath, "org.freedesktop.DBus.Properties", "Get",
                                                  g_variant_new("(ss)", kRemoteDesktop, name), G_VARIANT_TYPE("(v)"),
                                                  G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
    const ErrorPtr owned{error};
    if (!reply) {
        reason = "the session has no RemoteDesktop portal (" + describe(error) + ")";
        return nullptr;
    }
    const VariantPtr tuple{reply};
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    return VariantPtr{value};
}

struct Response {
    bool answered = false;
    std::uint32_t code = 2;
    VariantPtr results;
};

void onResponse(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                gpointer data) {
    auto* response = static_cast<Response*>(data);
    GVariant* results = nullptr;
    g_variant_get(parameters, "(u@a{sv})", &response->code, &results);
    response->results.reset(results);
    response->answered = true;
}

// Without an address or a bus socket in the runtime folder, GLib would launch a bus of its own that
// outlives the program.
bool sessionBusRuns() {
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code error;
    return runtime && *runtime && std::filesystem::is_socket(std::filesystem::path{runtime} / "bus", error);
}

}  // namespace

std::unique_ptr<KeyRoute> RemoteDesktopPortal::create(std::string& absence,
                                                     const std::function<std::unique_ptr<XkbKeys>()>& layout) {
    if (!sessionBusRuns()) {
        absence = "there is no session bus for the RemoteDesktop portal";
        return nullptr;
    }
    GError* error = nullptr;
    GObjectPtr<GDBusConnection> bus{g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error)};
    const ErrorPtr owned{error};
    if (!bus) {
        absence = "there is no session bus for the RemoteDesktop portal (" + describe(error) + ")";
        return nullptr;
    }
    const VariantPtr types = portalProperty(bus.get(), "AvailableDeviceTypes", absence);
    if (!types) return nullptr;
    if (!(g_variant_get_uint32(types.get()) & kKeyboard)) {
        absence = "the RemoteDesktop portal offers no keyboard";
        return nullptr;
    }
    const VariantPtr version = portalProperty(bus.get(), "version", absence);
    std::unique_ptr<RemoteDesktopPortal> portal{new RemoteDesktopPortal{std::move(bus), g_main_context_new()}};
    if (const Status started = portal->start(version ? g_variant_get_uint32(version.get()) : 1); !started)
        return std::make_unique<RefusingRoute>(started.reason());
    portal->layout_ = layout();
    return portal;
}

RemoteDesktopPortal::RemoteDesktopPortal(GObjectPtr<GDBusConnection> bus, GMainContext* context)
    : bus_{std::move(bus)}, context_{context} {}

RemoteDesktopPortal::~RemoteDesktopPortal() {
    if (!session_.empty())
        g_dbus_connection_call_sync(bus_.get(), kPortal, session_.c_str(), "org.freedesktop.portal.Session", "Close",
                                    nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, 1000, nullptr, nullptr);
    g_main_context_unref(context_);
}

Status RemoteDesktopPortal::request(const char* method, GVariant* parameters, const std::string& token,
                                    VariantPtr& results) {
    // The answer's object path is known before the call, so the answer cannot come before we listen.
    std::string sender = g_dbus_connection_get_unique_name(bus_.get()) + 1;
    for (char& c : sender) c = c == '.' ? '_' : c;
    const std::string path = std::string{kPortalPath} + "/request/" + sender + "/" + token;
    Response response;
    g_main_context_push_thread_default(context_);
    const guint subscription = g_dbus_connection_signal_subscribe(
        bus_.get(), kPortal, "org.freedesktop.portal.Request", "Response", path.c_str(), nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE, &onResponse, &response, nullptr);
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(bus_.get(), kPortal, kPortalPath, kRemoteDesktop, method, parameters,
                                                  G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, &error);
    const ErrorPtr owned{error};
    const VariantPtr handle{reply};
    const auto deadline = std::chrono::steady_clock::now() + kConsentWait;
    while (reply && !response.answered && std::chrono::steady_clock::now() < deadline)
        g_main_context_iteration(context_, TRUE);
    g_dbus_connection_signal_unsubscribe(bus_.get(), subscription);
    g_main_context_pop_thread_default(context_);

    const std::string call = std::string{"the RemoteDesktop portal's "} + method;
    if (!reply) return Status::failure(call + " failed: " + describe(error));
    if (!response.answered) return Status::failure(call + " had no answer within two minutes");
    if (response.code == 1) return Status::failure("the user refused to let Tavrolin type keys (RemoteDesktop portal)");
    if (response.code != 0) return Status::failure(call + " was refused");
    results = std::move(response.results);
    return Status::success();
}

Status RemoteDesktopPortal::start(std::uint32_t version) {
    const std::string created = "tavrolin" + std::to_string(++tokens_);
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(created.c_str()));
    g_variant_builder_add(&options, "{sv}", "session_handle_token", g_variant_new_string("tavrolin"));
    VariantPtr results;
    if (const Status made = request("CreateSession", g_variant_new("(a{sv})", &options), created, results); !made)
        return made;
    const gchar* session = nullptr;
    if (!g_variant_lookup(results.get(), "session_handle", "&s", &session))
        return Status::failure("the RemoteDesktop portal made no session");
    session_ = session;

    const std::string selected = "tavrolin" + std::to_string(++tokens_);
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(selected.c_str()));
    g_variant_builder_add(&options, "{sv}", "types", g_variant_new_uint32(kKeyboard));
    if (version >= 2) {
        g_variant_builder_add(&options, "{sv}", "persist_mode", g_variant_new_uint32(kPersistUntilRevoked));
        if (const std::string token = storedRestoreToken(); !token.empty())
            g_variant_builder_add(&options, "{sv}", "restore_token", g_variant_new_string(token.c_str()));
    }
    if (const Status chosen = request("SelectDevices", g_variant_new("(oa{sv})", session_.c_str(), &options), selected,
                                      results);
        !chosen)
        return chosen;

    const std::string started = "tavrolin" + std::to_string(++tokens_);
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(started.c_str()));
    if (const Status begun = request("Start", g_variant_new("(osa{sv})", session_.c_str(), "", &options), started,
                                     results);
        !begun)
        return begun;
    std::uint32_t devices = 0;
    if (!g_variant_lookup(results.get(), "devices", "u", &devices) || !(devices & kKeyboard))
        return Status::failure("the RemoteDesktop portal granted no keyboard");
    if (const gchar* token = nullptr; g_variant_lookup(results.get(), "restore_token", "&s", &token))
        storeRestoreToken(token);
    return Status::success();
}

Status RemoteDesktopPortal::notifyKey(std::uint32_t keysym, bool pressed, bool wait) {
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    GVariant* parameters = g_variant_new("(oa{sv}iu)", session_.c_str(), &options, static_cast<gint32>(keysym),
                                         pressed ? 1u : 0u);
    if (!wait) {
        // In order on the one connection; the next wait shows whether they were taken.
        g_dbus_connection_call(bus_.get(), kPortal, kPortalPath, kRemoteDesktop, "NotifyKeyboardKeysym", parameters,
                               nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
        return Status::success();
    }
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(bus_.get(), kPortal, kPortalPath, kRemoteDesktop,
                                                  "NotifyKeyboardKeysym", parameters, nullptr, G_DBUS_CALL_FLAGS_NONE,
                                                  10000, nullptr, &error);
    const ErrorPtr owned{error};
    if (!reply) return Status::failure("the RemoteDesktop portal took no key: " + describe(error));
    g_variant_unref(reply);
    return Status::success();
}

Status RemoteDesktopPortal::send(std::span<const KeyStroke> strokes) {
    std::vector<std::uint32_t> keysyms;
    keysyms.reserve(strokes.size());
    for (const KeyStroke& stroke : strokes) {
        const std::optional<std::uint32_t> keysym = keysymOf(stroke);
        if (!keysym) return Status::failure("no key types the bytes " + describeBytes(stroke.character));
        if (layout_ && !layout_->find(*keysym))
            return Status::failure(offLayoutReason(stroke.character, "the RemoteDesktop portal"));
        keysyms.push_back(*keysym);
    }
    for (std::size_t i = 0; i < strokes.size(); ++i) {
        const KeyStroke& stroke = strokes[i];
        std::vector<std::pair<std::uint32_t, bool>> events;
        for (const auto& [held, modifier] : {std::pair{stroke.control, XKB_KEY_Control_L},
                                             std::pair{stroke.alt, XKB_KEY_Alt_L}, std::pair{stroke.shift, XKB_KEY_Shift_L}})
            if (held) events.emplace_back(modifier, true);
        const std::size_t modifiers = events.size();
        events.emplace_back(keysyms[i], true);
        events.emplace_back(keysyms[i], false);
        for (std::size_t m = modifiers; m-- > 0;) events.emplace_back(events[m].first, false);
        // The last event of a stroke now and then, and of the batch, waits for the portal's answer.
        for (const auto& [keysym, pressed] : events)
            if (const Status sent = notifyKey(keysym, pressed, true); !sent) return sent;
    }
    return Status::success();
}

}  // namespace tav
