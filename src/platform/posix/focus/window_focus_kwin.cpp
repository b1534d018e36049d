/*
 * Follows the focus under KWin by loading a script into it that reports back over the session bus.
 * KwinWindowFocus::create() finds KWin's connection, registers an object for the reports, runs the
 * script and waits for the first report. Each report replaces report_ through reportChanged(),
 * which runs when takeReports() iterates the private context, so find() calls that before it reads
 * report_. activate() loads a second, short-lived script that focuses a window. Windows are told
 * apart by process id alone.
 */
#include "platform/posix/focus/window_focus_kwin.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "platform/portable/text.h"
#include "platform/posix/files/file_descriptor.h"
#include "platform/posix/launching/process_family.h"
#include "platform/posix/session/bounded_wait.h"
#include "platform/posix/session/session_bus.h"

namespace tav {

namespace {

constexpr const char* kKwin = "org.kde.KWin";
constexpr const char* kReportPath = "/org/tavrolin/Focus";
constexpr const char* kReportInterface = "org.tavrolin.Focus";
// Below a second, so that a close or SIGTERM is still honoured within one.
constexpr std::chrono::milliseconds kCallBound{900};
// KWin runs a script it has loaded within milliseconds; its first report not coming means it will not.
constexpr std::chrono::milliseconds kFirstReportBound{2000};
// At 5 ms between looks, the 2000 ms above allow about 400 of them.
constexpr std::chrono::milliseconds kReportLook{5};

// The interface name repeats kReportInterface, and the two strings are what reporterScript() sends
// and reportChanged() unpacks; these must change together.
constexpr const char* kReportInterfaceXml =
    "<node><interface name='org.tavrolin.Focus'><method name='Changed'>"
    "<arg type='s' name='active' direction='in'/><arg type='s' name='windows' direction='in'/>"
    "</method></interface></node>";

// The same script serves KWin 5 (clients) and 6 (windows).
constexpr std::string_view kWindowsOfKwin =
    "var ws = workspace;\n"
    "function windows() { return ws.windowList ? ws.windowList() : ws.clientList(); }\n"
    "function active() { return 'activeWindow' in ws ? ws.activeWindow : ws.activeClient; }\n";

// The script sends process ids as text: with windows of 4120 and 4388 and the first focused, it
// calls Changed("4120", "4120,4388"). Without a focused window the first string is "0". The
// closing report() sends the state at once, which is what create() waits for.
std::string reporterScript(const std::string& service) {
    return std::string{kWindowsOfKwin} +
           "function report() {\n"
           "    var list = windows(), pids = [];\n"
           "    for (var i = 0; i < list.length; ++i) pids.push(String(list[i].pid));\n"
           "    var focused = active();\n"
           "    callDBus('" + service + "', '" + kReportPath + "', '" + kReportInterface + "', 'Changed',\n"
           "             String(focused ? focused.pid : 0), pids.join(','));\n"
           "}\n"
           "(ws.windowActivated || ws.clientActivated).connect(report);\n"
           "(ws.windowAdded || ws.clientAdded).connect(report);\n"
           "(ws.windowRemoved || ws.clientRemoved).connect(report);\n"
           "report();\n";
}

// Focuses the first window in KWin's list that has this process id, so of several windows of one
// process the others are passed over.
std::string activationScript(pid_t process) {
    return std::string{kWindowsOfKwin} +
           "var list = windows();\n"
           "for (var i = 0; i < list.length; ++i) {\n"
           "    if (list[i].pid !== " + std::to_string(process) + ") continue;\n"
           "    if ('activeWindow' in ws) ws.activeWindow = list[i]; else ws.activeClient = list[i];\n"
           "    break;\n"
           "}\n";
}

// A bus's unique name (":1.42") holds nothing that could end the script's string.
bool isUniqueName(std::string_view name) {
    return name.size() > 1 && name.front() == ':' &&
           std::all_of(name.begin() + 1, name.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

std::optional<pid_t> processIn(std::string_view text) {
    pid_t process = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), process);
    // The whole text must be a number that is not negative: "4120" gives 4120, while "", "4120x"
    // and "-3" give nothing. "0" passes, as it stands for no focused window.
    if (error != std::errc{} || end != text.data() + text.size() || process < 0) return std::nullopt;
    return process;
}

Result<VariantPtr> call(GDBusConnection* bus, const char* service, const std::string& path, const char* interface,
                        const char* method, GVariant* arguments, const GVariantType* replyType) {
    GError* rawError = nullptr;
    // The call takes over a floating `arguments`, so callers pass a fresh g_variant_new() and do
    // not release it. The calling thread blocks until the answer or kCallBound; a null replyType
    // accepts an answer of any type.
    VariantPtr reply{g_dbus_connection_call_sync(bus, service, path.c_str(), interface, method, arguments, replyType,
                                                 G_DBUS_CALL_FLAGS_NO_AUTO_START, static_cast<int>(kCallBound.count()),
                                                 nullptr, &rawError)};
    const ErrorPtr error{rawError};
    if (!reply) return Result<VariantPtr>::failure(describe(error.get()));
    return reply;
}

// The script's file, only ours to read, in the private runtime folder; removed when it goes.
class ScriptFile {
public:
    ScriptFile(const std::string& name, const std::string& source) {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (!runtime || !*runtime) return;
        std::string path = std::string{runtime} + "/" + name + ".js";
        const FileDescriptor file{::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)};
        if (!file.valid()) return;
        // Set only once the file has been created here, so remove() cannot delete an existing file
        // that O_EXCL refused to open.
        path_ = std::move(path);
        const bool written = ::write(file.get(), source.data(), source.size()) == static_cast<ssize_t>(source.size());
        // A partly written script must not be run: remove() clears path_, and runScript() takes an
        // empty path as failure.
        if (!written) remove();
    }
    ~ScriptFile() { remove(); }
    ScriptFile(const ScriptFile&) = delete;
    ScriptFile& operator=(const ScriptFile&) = delete;

    const std::string& path() const { return path_; }

private:
    void remove() {
        if (!path_.empty()) ::unlink(path_.c_str());
        path_.clear();
    }
    std::string path_;
};

// Handles one Changed call; `data` is the KwinWindowFocus that registered the object. Each path
// must answer the invocation exactly once.
void reportChanged(GDBusConnection*, const gchar* sender, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                   GDBusMethodInvocation* invocation, gpointer data) {
    auto* focus = static_cast<KwinWindowFocus*>(data);
    // Only KWin may say where the focus is.
    if (!sender || focus->kwinConnection() != sender) {
        g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.AccessDenied",
                                                   "only KWin reports the focus");
        return;
    }
    const gchar* active = nullptr;
    const gchar* windows = nullptr;
    // "&s" lends pointers into `parameters`, so they are parsed before the call returns.
    g_variant_get(parameters, "(&s&s)", &active, &windows);
    // An unreadable active id becomes 0, and window ids that are unreadable or 0 are dropped:
    // "4120,x,0,77" leaves 4120 and 77. `received` turns true even when no window is listed.
    KwinWindowFocus::Report report{true, processIn(active).value_or(0), {}};
    for (const std::string& piece : divide(windows, ","))
        if (const std::optional<pid_t> process = processIn(piece); process && *process > 0) report.windows.push_back(*process);
    focus->report() = std::move(report);
    g_dbus_method_invocation_return_value(invocation, nullptr);
}

std::string scriptName(std::string_view kind) {
    // Gives for instance "tavrolin-focus-4120", also used as the file's name; the kind keeps the
    // two scripts apart, the process id keeps running programs apart.
    return "tavrolin-" + std::string{kind} + "-" + std::to_string(::getpid());
}

}  // namespace

std::unique_ptr<KwinWindowFocus> KwinWindowFocus::create() {
    Result<GObjectPtr<GDBusConnection>> bus = connectToSessionBus(std::chrono::milliseconds{250});
    if (!bus) return nullptr;
    // The unique name behind org.kde.KWin is kept, as it is what reportChanged() compares a sender
    // with.
    const Result<VariantPtr> owner = call(bus->get(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                          "org.freedesktop.DBus", "GetNameOwner", g_variant_new("(s)", kKwin),
                                          G_VARIANT_TYPE("(s)"));
    if (!owner) return nullptr;
    const gchar* kwin = nullptr;
    g_variant_get(owner->get(), "(&s)", &kwin);
    const char* ours = g_dbus_connection_get_unique_name(bus->get());
    if (!ours || !isUniqueName(ours)) return nullptr;
    std::unique_ptr<KwinWindowFocus> focus{
        new KwinWindowFocus{std::move(bus).value(), MainContextPtr{g_main_context_new()}, kwin}};
    // The object must be registered before the script runs, or the script's first report would
    // find nobody to take it.
    if (!focus->registration_ || !focus->runScript(scriptName("focus"), reporterScript(ours))) return nullptr;
    const auto deadline = std::chrono::steady_clock::now() + kFirstReportBound;
    // The reports arrive only through takeReports(), so waiting without it would always run into
    // the deadline.
    while (!focus->report_.received && std::chrono::steady_clock::now() < deadline && pauseUnlessStopped(kReportLook))
        focus->takeReports();
    if (!focus->report_.received) return nullptr;
    return focus;
}

KwinWindowFocus::KwinWindowFocus(GObjectPtr<GDBusConnection> bus, MainContextPtr context, std::string kwin)
    : bus_{std::move(bus)}, context_{std::move(context)}, kwin_{std::move(kwin)} {
    static const GDBusInterfaceVTable table{&reportChanged, nullptr, nullptr, {}};
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kReportInterfaceXml, nullptr);
    // Calls are handled in our context, at the looks, never in the window's.
    g_main_context_push_thread_default(context_.get());
    // GLib keeps the bare `this`, so the object must stay at its address until the destructor
    // unregisters it. A result of 0 means failure, which create() checks.
    registration_ =
        g_dbus_connection_register_object(bus_.get(), kReportPath, node->interfaces[0], &table, this, nullptr, nullptr);
    g_main_context_pop_thread_default(context_.get());
    g_dbus_node_info_unref(node);
}

KwinWindowFocus::~KwinWindowFocus() {
    for (const std::string& name : loaded_) unloadScript(name);
    if (registration_) g_dbus_connection_unregister_object(bus_.get(), registration_);
    // Dispatches what is still queued in the context while this object exists.
    takeReports();
}

// KWin 5 names a loaded script's object by its number alone, KWin 6 under /Scripting.
bool KwinWindowFocus::runScript(const std::string& name, const std::string& source) {
    // The file lives until this method returns, so KWin can read it during both calls below.
    const ScriptFile file{name, source};
    if (file.path().empty()) return false;
    const Result<VariantPtr> loaded = call(bus_.get(), kKwin, "/Scripting", "org.kde.kwin.Scripting", "loadScript",
                                           g_variant_new("(ss)", file.path().c_str(), name.c_str()), G_VARIANT_TYPE("(i)"));
    if (!loaded) return false;
    gint32 id = -1;
    g_variant_get(loaded->get(), "(i)", &id);
    if (id < 0) return false;
    // Noted before the script is run, so that one that loads but does not start can still be
    // unloaded by name.
    loaded_.push_back(name);
    // Its answer comes once KWin has read the file and run the script.
    for (const std::string& path : {"/" + std::to_string(id), "/Scripting/Script" + std::to_string(id)})
        if (call(bus_.get(), kKwin, path, "org.kde.kwin.Script", "run", nullptr, nullptr)) return true;
    // Neither path answered; for number 3 those are /3 and /Scripting/Script3.
    return false;
}

void KwinWindowFocus::unloadScript(const std::string& name) {
    (void)call(bus_.get(), kKwin, "/Scripting", "org.kde.kwin.Scripting", "unloadScript", g_variant_new("(s)", name.c_str()),
               G_VARIANT_TYPE("(b)"));
    std::erase(loaded_, name);
}

void KwinWindowFocus::takeReports() {
    // FALSE keeps this from blocking: it handles what is ready and returns.
    while (g_main_context_iteration(context_.get(), FALSE)) {
    }
}

// The focused window is checked first, then any window of the launch. The WindowId returned is
// really a process id, which activate() hands to its script.
FoundWindow KwinWindowFocus::find(const Launched& launched) {
    takeReports();
    const auto launch = static_cast<pid_t>(launched.process);
    if (belongsToLaunch(report_.active, launch)) return {FocusOnLaunch::Focused};
    const auto window = std::find_if(report_.windows.begin(), report_.windows.end(),
                                     [&](pid_t process) { return belongsToLaunch(process, launch); });
    if (window != report_.windows.end()) return {FocusOnLaunch::Unfocused, static_cast<WindowId>(*window)};
    // Process 0 gives Ended, which BusActivatedFocus turns into NoWindowYet while a bus name has
    // no owner.
    return {launch > 0 && launchStillRuns(launch) ? FocusOnLaunch::NoWindowYet : FocusOnLaunch::Ended};
}

void KwinWindowFocus::activate(const FoundWindow& found) {
    if (found.window == 0) return;
    const std::string name = scriptName("activate");
    (void)runScript(name, activationScript(static_cast<pid_t>(found.window)));
    // The name is the same at each activation, so the script is unloaded at once, even if it
    // failed to run, to free the name for the next.
    if (std::find(loaded_.begin(), loaded_.end(), name) != loaded_.end()) unloadScript(name);
}

std::unique_ptr<WindowFocus> kwinWindowFocus() { return KwinWindowFocus::create(); }

}  // namespace tav
