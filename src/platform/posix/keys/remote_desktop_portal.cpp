/*
 * Types key strokes through the desktop portal on the session bus, one D-Bus call per press or
 * release. create() connects, checks that a keyboard is offered and has start() go through three
 * requests: make the session, select the keyboard, start it. Plain methods go through call(),
 * while those that need the user or the session go through request(), which waits for a later
 * signal as well. Both run a private main context in the calling thread through iterateUntil(), so
 * answers arrive only while one of them is waiting. After that, send() plans all strokes and then
 * passes each event to notifyKey().
 */
#include "platform/posix/keys/remote_desktop_portal.h"

#include <xkbcommon/xkbcommon.h>

#include <cstdlib>
#include <filesystem>
#include <utility>
#include <vector>

#include "platform/posix/session/bounded_wait.h"
#include "platform/posix/keys/key_symbols.h"
#include "platform/posix/keys/seat_keymap.h"
#include "platform/posix/keys/stroke_plan.h"
#include "platform/posix/login/xdg_folders.h"

namespace tav {

namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kRemoteDesktop = "org.freedesktop.portal.RemoteDesktop";
constexpr const char* kRoute = "the RemoteDesktop portal";
// A bit in the portal's device type mask, so it is tested with & and may come together with other
// bits.
constexpr std::uint32_t kKeyboard = 1;
constexpr std::uint32_t kPersistUntilRevoked = 2;
// Long enough for a person to read the consent dialog; a run is never held for ever.
constexpr std::chrono::seconds kConsentWait{120};
// How often a wait looks at the bus's answers, the signals and the window.
constexpr std::chrono::milliseconds kLook{10};

// Empty without a state folder: then no token is kept.
std::filesystem::path restoreTokenFile() {
    const std::string state = stateHome();
    if (state.empty()) return {};
    return std::filesystem::path{state} / "tavrolin" / "remote-desktop-restore-token";
}

// A missing file, an unreadable one and an absent state folder all give an empty string, which
// start() takes as having no token to offer.
std::string storedRestoreToken() {
    gchar* contents = nullptr;
    if (!g_file_get_contents(restoreTokenFile().c_str(), &contents, nullptr, nullptr)) return {};
    // g_strstrip trims within the same buffer and returns it, so the buffer must live until the
    // returned string has copied it; `owned` frees it only after that.
    const TextPtr owned{contents};
    return g_strstrip(contents);
}

// Only the user may read it: the token lets a later run type without asking.
void storeRestoreToken(const std::string& token) {
    const std::filesystem::path file = restoreTokenFile();
    if (file.empty()) return;
    g_mkdir_with_parents(file.parent_path().c_str(), 0700);
    // The consistent mode replaces the file as a whole, so a reader finds the old token or the new
    // one, not half of either. Errors are dropped on purpose of the null argument: typing in this
    // run does not depend on the token being kept.
    g_file_set_contents_full(file.c_str(), token.c_str(), static_cast<gssize>(token.size()),
                             G_FILE_SET_CONTENTS_CONSISTENT, 0600, nullptr);
}

std::string describe(const GError* error) { return error && error->message ? error->message : "no reason given"; }

// Runs the context until `done` holds, the deadline passes or the run is to stop; a tick wakes it
// to look at the signals and the window.
WaitEnd iterateUntil(GMainContext* context, const bool& done, std::chrono::steady_clock::time_point deadline) {
    // The blocking iteration below returns only when some source is ready. Without this tick a
    // silent bus would keep it asleep past the deadline and past a stop.
    const std::unique_ptr<GSource, decltype(&g_source_unref)> tick{
        g_timeout_source_new(static_cast<guint>(kLook.count())), &g_source_unref};
    g_source_set_callback(tick.get(), [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr, nullptr);
    g_source_attach(tick.get(), context);
    WaitEnd end = WaitEnd::Ready;
    // `done` refers to a flag that a callback sets during the iteration below. It is tested before
    // the stop and the deadline, so an answer that has already arrived wins over both, and Ready
    // is returned only when the flag is set.
    while (!done) {
        if (stopRequested()) end = WaitEnd::Stopped;
        else if (std::chrono::steady_clock::now() >= deadline) end = WaitEnd::TimedOut;
        if (end != WaitEnd::Ready) break;
        g_main_context_iteration(context, TRUE);
    }
    // The context holds its own reference to an attached source, so dropping ours would leave the
    // tick running; destroying it detaches it from the context.
    g_source_destroy(tick.get());
    return end;
}

// The outcome of one asynchronous call. It lives on the stack of call(), which may not return
// before finished() has run.
struct PendingCall {
    bool done = false;
    VariantPtr reply;
    ErrorPtr error;

    static void finished(GObject* bus, GAsyncResult* result, gpointer data) {
        auto* call = static_cast<PendingCall*>(data);
        GError* error = nullptr;
        // The finish function returns either a reply or null with the error set, so a null reply
        // is what call() later reads as failure.
        call->reply.reset(g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error));
        call->error.reset(error);
        call->done = true;
    }
};

// The answer to one portal request, filled in by the Response signal. The code is 0 for success
// and 1 when the user cancelled; it starts at another value so that it means neither.
struct Response {
    bool answered = false;
    std::uint32_t code = 2;
    VariantPtr results;

    static void received(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                         gpointer data) {
        auto* response = static_cast<Response*>(data);
        GVariant* results = nullptr;
        // The @ format hands out a new reference to the dictionary instead of unpacking it, and
        // `results` takes over that reference.
        g_variant_get(parameters, "(u@a{sv})", &response->code, &results);
        response->results.reset(results);
        response->answered = true;
    }
};

// The context is the thread's default while it lives, so that answers are dispatched in it.
class ThreadDefault {
public:
    // GDBus notes the thread's default context when a call or a subscription is made and delivers
    // the answer there, so this object must exist before either. request() and call() nest two of
    // them, which works because the contexts form a stack and scopes end in reverse order.
    explicit ThreadDefault(GMainContext* context) : context_{context} { g_main_context_push_thread_default(context_); }
    ~ThreadDefault() { g_main_context_pop_thread_default(context_); }
    ThreadDefault(const ThreadDefault&) = delete;
    ThreadDefault& operator=(const ThreadDefault&) = delete;

private:
    GMainContext* context_;
};

// Without an address or a bus socket in the runtime folder, GLib would launch a bus of its own that
// outlives the program.
bool sessionBusRuns() {
    // A non-empty address is enough here; whether a bus answers at it shows only when create()
    // connects.
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code error;
    // The overload with an error code gives false for a path that is missing or cannot be
    // examined, where the other would throw.
    return runtime && *runtime && std::filesystem::is_socket(std::filesystem::path{runtime} / "bus", error);
}

}  // namespace

Result<std::unique_ptr<KeyRoute>> RemoteDesktopPortal::create(const std::function<std::unique_ptr<XkbKeys>()>& layout) {
    using Route = Result<std::unique_ptr<KeyRoute>>;
    if (!sessionBusRuns()) return Route::failure("there is no session bus for the RemoteDesktop portal");
    GError* error = nullptr;
    GObjectPtr<GDBusConnection> bus{g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error)};
    const ErrorPtr owned{error};
    if (!bus) return Route::failure("there is no session bus for the RemoteDesktop portal (" + describe(error) + ")");
    // From here on each early return destroys the portal, and its destructor closes the session if
    // start() got as far as having one.
    std::unique_ptr<RemoteDesktopPortal> portal{
        new RemoteDesktopPortal{std::move(bus), MainContextPtr{g_main_context_new()}}};
    const auto property = [&](const char* name) {
        return portal->call(kPortalPath, "org.freedesktop.DBus.Properties", "Get", g_variant_new("(ss)", kRemoteDesktop, name),
                            G_VARIANT_TYPE("(v)"), kDisplayAnswerLimit);
    };
    const Result<VariantPtr> types = property("AvailableDeviceTypes");
    if (!types) return Route::failure("the session has no RemoteDesktop portal (" + types.reason() + ")");
    // Properties.Get replies with a tuple around a variant, so the value is unwrapped twice: child
    // 0 of the tuple, then the content of the variant. The same holds for the version below.
    const VariantPtr available{g_variant_get_child_value(types->get(), 0)};
    const VariantPtr typesValue{g_variant_get_variant(available.get())};
    // The type is checked first because reading a variant as another type is an error in GLib. For
    // example, a mask of 3 & 1 gives 1 and passes, while 2 & 1 gives 0 and is refused.
    if (!g_variant_is_of_type(typesValue.get(), G_VARIANT_TYPE_UINT32) || !(g_variant_get_uint32(typesValue.get()) & kKeyboard))
        return Route::failure("the RemoteDesktop portal offers no keyboard");
    // A portal that does not tell its version is taken as version 1, for which start() neither
    // offers nor asks for a restore token.
    std::uint32_t version = 1;
    if (const Result<VariantPtr> told = property("version")) {
        const VariantPtr child{g_variant_get_child_value(told->get(), 0)};
        const VariantPtr value{g_variant_get_variant(child.get())};
        if (g_variant_is_of_type(value.get(), G_VARIANT_TYPE_UINT32)) version = g_variant_get_uint32(value.get());
    }
    // A failed start still counts as a route found: the caller gets one that carries the reason,
    // not a failure.
    if (const Status started = portal->start(version); !started)
        return std::unique_ptr<KeyRoute>{std::make_unique<RefusingRoute>(started.reason())};
    // A null layout is allowed; planStrokes() then skips the check against the layout.
    portal->layout_ = layout();
    return std::unique_ptr<KeyRoute>{std::move(portal)};
}

RemoteDesktopPortal::RemoteDesktopPortal(GObjectPtr<GDBusConnection> bus, MainContextPtr context)
    : bus_{std::move(bus)}, context_{std::move(context)} {}

// Only a session that start() recorded is closed. The wait is one second at most, and the outcome
// is ignored because nothing could be done about it here.
RemoteDesktopPortal::~RemoteDesktopPortal() {
    if (!session_.empty())
        call(session_.c_str(), "org.freedesktop.portal.Session", "Close", nullptr, nullptr, std::chrono::seconds{1});
}

// Makes an asynchronous call look synchronous: it starts the call, then iterates the private
// context until finished() has run. A floating `parameters` is consumed by the call, so the caller
// does not free it. A null `replyType` accepts a reply of any type.
Result<VariantPtr> RemoteDesktopPortal::call(const char* path, const char* interface, const char* method,
                                             GVariant* parameters, const GVariantType* replyType,
                                             std::chrono::milliseconds bound) {
    const ThreadDefault inContext{context_.get()};
    const GObjectPtr<GCancellable> cancellable{g_cancellable_new()};
    PendingCall pending;
    // The -1 leaves GDBus its default timeout, which may end the call with an error earlier;
    // `bound` and a stop of the run are enforced by the wait below.
    g_dbus_connection_call(bus_.get(), kPortal, path, interface, method, parameters, replyType, G_DBUS_CALL_FLAGS_NONE,
                           -1, cancellable.get(), &PendingCall::finished, &pending);
    const WaitEnd end = iterateUntil(context_.get(), pending.done, std::chrono::steady_clock::now() + bound);
    if (end != WaitEnd::Ready) {
        // The call ends at once once cancelled; `pending` must outlive its callback.
        g_cancellable_cancel(cancellable.get());
        while (!pending.done) g_main_context_iteration(context_.get(), TRUE);
    }
    const std::string what = std::string{"the RemoteDesktop portal's "} + method;
    // `end` decides before the reply does: a reply that slips in while the call is being cancelled
    // is still reported as a stop or a timeout.
    if (end == WaitEnd::Stopped) return Result<VariantPtr>::failure(stoppedReason(), Failure::Stopped);
    if (end == WaitEnd::TimedOut)
        return Result<VariantPtr>::failure(what + " had no answer within " + std::to_string(bound.count() / 1000) +
                                           " seconds");
    if (!pending.reply) return Result<VariantPtr>::failure(what + " failed: " + describe(pending.error.get()));
    return std::move(pending.reply);
}

// Waits twice: first for the method's immediate reply, then up to kConsentWait for the Response
// signal. `token` must be the handle_token that the caller put into `parameters`, because the path
// listened on is built from it.
Result<VariantPtr> RemoteDesktopPortal::request(const char* method, GVariant* parameters, const std::string& token) {
    // The answer's object path is known before the call, so the answer cannot come before we listen.
    std::string sender = g_dbus_connection_get_unique_name(bus_.get()) + 1;
    // The portal forms the path from the caller's unique name without the colon and with dots as
    // underscores: ":1.42" becomes "1_42", so the path for token "tavrolin1" ends in
    // "/request/1_42/tavrolin1".
    for (char& c : sender) c = c == '.' ? '_' : c;
    const std::string path = std::string{kPortalPath} + "/request/" + sender + "/" + token;
    Response response;
    const ThreadDefault inContext{context_.get()};
    const guint subscription = g_dbus_connection_signal_subscribe(
        bus_.get(), kPortal, "org.freedesktop.portal.Request", "Response", path.c_str(), nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE, &Response::received, &response, nullptr);
    const Result<VariantPtr> handle = call(kPortalPath, kRemoteDesktop, method, parameters, G_VARIANT_TYPE("(o)"),
                                           kDisplayAnswerLimit);
    WaitEnd end = WaitEnd::Ready;
    // The signal may already have been dispatched while call() ran the same context; then
    // `answered` is set and this returns at once.
    if (handle) end = iterateUntil(context_.get(), response.answered, std::chrono::steady_clock::now() + kConsentWait);
    // The subscription points at the local `response`, so it has to end before any return, which
    // is why the failures are looked at only afterwards.
    g_dbus_connection_signal_unsubscribe(bus_.get(), subscription);

    const std::string what = std::string{"the RemoteDesktop portal's "} + method;
    if (!handle) return Result<VariantPtr>::failure(handle.status());
    if (end == WaitEnd::Stopped) return Result<VariantPtr>::failure(stoppedReason(), Failure::Stopped);
    if (end == WaitEnd::TimedOut) return Result<VariantPtr>::failure(what + " had no answer within two minutes");
    if (response.code == 1)
        return Result<VariantPtr>::failure("the user refused to let Tavrolin type keys (RemoteDesktop portal)");
    if (response.code != 0) return Result<VariantPtr>::failure(what + " was refused");
    return std::move(response.results);
}

// The three requests build on one another: the session handle from the first names the session in
// the other two, and only the last one's answer tells which devices were granted. The counter
// gives each request a token of its own, tavrolin1 to tavrolin3 in a first start, so that each
// listens on its own path.
Status RemoteDesktopPortal::start(std::uint32_t version) {
    const std::string created = "tavrolin" + std::to_string(++tokens_);
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(created.c_str()));
    g_variant_builder_add(&options, "{sv}", "session_handle_token", g_variant_new_string("tavrolin"));
    const Result<VariantPtr> made = request("CreateSession", g_variant_new("(a{sv})", &options), created);
    if (!made) return made.status();
    const gchar* session = nullptr;
    // "&s" lends a pointer into the reply held by `made`, so the handle is copied into session_
    // before that goes out of scope.
    if (!g_variant_lookup(made->get(), "session_handle", "&s", &session))
        return Status::failure("the RemoteDesktop portal made no session");
    session_ = session;

    const std::string selected = "tavrolin" + std::to_string(++tokens_);
    // Building the parameters of the previous request used up the builder, so it must be
    // initialised again before each reuse.
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(selected.c_str()));
    g_variant_builder_add(&options, "{sv}", "types", g_variant_new_uint32(kKeyboard));
    // persist_mode and restore_token exist only since version 2 of the interface.
    if (version >= 2) {
        g_variant_builder_add(&options, "{sv}", "persist_mode", g_variant_new_uint32(kPersistUntilRevoked));
        if (const std::string token = storedRestoreToken(); !token.empty())
            g_variant_builder_add(&options, "{sv}", "restore_token", g_variant_new_string(token.c_str()));
    }
    if (const Result<VariantPtr> chosen =
            request("SelectDevices", g_variant_new("(oa{sv})", session_.c_str(), &options), selected);
        !chosen)
        return chosen.status();

    const std::string started = "tavrolin" + std::to_string(++tokens_);
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(started.c_str()));
    const Result<VariantPtr> begun = request("Start", g_variant_new("(osa{sv})", session_.c_str(), "", &options), started);
    if (!begun) return begun.status();
    std::uint32_t devices = 0;
    // The user may grant less than was selected, so the keyboard bit is checked again in the
    // answer; a missing entry counts as not granted.
    if (!g_variant_lookup(begun->get(), "devices", "u", &devices) || !(devices & kKeyboard))
        return Status::failure("the RemoteDesktop portal granted no keyboard");
    // A token that comes with the answer replaces the stored one, so the next run offers the
    // latest.
    if (const gchar* token = nullptr; g_variant_lookup(begun->get(), "restore_token", "&s", &token))
        storeRestoreToken(token);
    return Status::success();
}

// Every event waits for the portal's answer, so that a key it cannot take is known before the next.
Status RemoteDesktopPortal::notifyKey(std::uint32_t keysym, bool pressed) {
    // No options are needed, but the method's signature demands the dictionary, so an empty one is
    // sent.
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    GVariant* parameters = g_variant_new("(oa{sv}iu)", session_.c_str(), &options, static_cast<gint32>(keysym),
                                         pressed ? 1u : 0u);
    const Result<VariantPtr> taken =
        call(kPortalPath, kRemoteDesktop, "NotifyKeyboardKeysym", parameters, nullptr, kDisplayAnswerLimit);
    return taken.status();
}

// Makes the same plan as send() but types nothing, so both refuse the same strokes for the same
// reason.
Status RemoteDesktopPortal::checkTypable(std::span<const KeyStroke> strokes) {
    return planStrokes(strokes, {layout_.get(), kRoute}).status();
}

Status RemoteDesktopPortal::send(std::span<const KeyStroke> strokes) {
    // The whole sequence is planned before the first event, so a stroke without a key is refused
    // before anything has been typed.
    const Result<std::vector<std::uint32_t>> keysyms = planStrokes(strokes, {layout_.get(), kRoute});
    if (!keysyms) return keysyms.status();
    for (std::size_t i = 0; i < strokes.size(); ++i) {
        const std::vector<std::uint32_t> held = heldModifiers(strokes[i]);
        // Modifiers go down before the key and come up after it in reverse. Control+Shift+Tab
        // gives six events: Control down, Shift down, Tab down, Tab up, Shift up, Control up.
        std::vector<std::pair<std::uint32_t, bool>> events;
        for (const std::uint32_t modifier : held) events.emplace_back(modifier, true);
        events.emplace_back((*keysyms)[i], true);
        events.emplace_back((*keysyms)[i], false);
        for (auto modifier = held.rbegin(); modifier != held.rend(); ++modifier) events.emplace_back(*modifier, false);
        for (const auto& [keysym, pressed] : events)
            if (const Status sent = notifyKey(keysym, pressed); !sent) return sent;
    }
    return Status::success();
}

}  // namespace tav
