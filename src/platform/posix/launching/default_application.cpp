#include "platform/posix/launching/default_application.h"

#include <fcntl.h>
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <string_view>

#include "platform/desktop.h"
#include "platform/posix/files/file_descriptor.h"
#include "platform/posix/glib_handles.h"
#include "platform/posix/launching/shell_codes.h"
#include "platform/posix/launching/systemd_scope.h"
#include "platform/posix/session/bounded_wait.h"
#include "platform/posix/session/session_bus.h"

namespace tav {

namespace {

// How often the wait for an activation's answer looks at the bus, the signals and the window.
constexpr std::chrono::milliseconds kActivationLook{5};

// Ignored signals and the signal mask would survive exec; ours are not the application's.
void defaultEverySignal() {
    struct sigaction byDefault{};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    // SIGKILL, SIGSTOP and the C library's own signals refuse, and are at their default already.
    for (int signal = 1; signal < NSIG; ++signal) ::sigaction(signal, &byDefault, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

// Runs in the application's process before exec: async-signal-safe calls only.
void detachIntoFolder(gpointer folder) {
    defaultEverySignal();
    ::setsid();
    // A folder that cannot be entered leaves the application in ours.
    if (folder && ::chdir(static_cast<const char*>(folder)) != 0) return;
}

std::int32_t codeForSpawnError(const GError& error) {
    if (error.domain == G_SPAWN_ERROR) {
        switch (error.code) {
        case G_SPAWN_ERROR_NOENT: return shell_code::kFileNotFound;
        case G_SPAWN_ERROR_CHDIR: return shell_code::kPathNotFound;
        case G_SPAWN_ERROR_ACCES:
        case G_SPAWN_ERROR_PERM: return shell_code::kAccessDenied;
        case G_SPAWN_ERROR_NOMEM: return shell_code::kOutOfMemory;
        case G_SPAWN_ERROR_NOEXEC: return shell_code::kBadFormat;
        default: return shell_code::kOther;
        }
    }
    if (g_error_matches(&error, G_IO_ERROR, G_IO_ERROR_NOT_FOUND)) return shell_code::kFileNotFound;
    if (g_error_matches(&error, G_IO_ERROR, G_IO_ERROR_PERMISSION_DENIED)) return shell_code::kAccessDenied;
    return shell_code::kOther;
}

std::int32_t codeForMissingHandler(const GError* error) {
    if (error && (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NOT_FOUND) ||
                  g_error_matches(error, G_IO_ERROR, G_IO_ERROR_PERMISSION_DENIED)))
        return codeForSpawnError(*error);
    return shell_code::kNoAssociation;
}

// GIO tells each process it started, whichever way it started it.
void launched(GAppLaunchContext*, GAppInfo* application, GVariant* platformData, gpointer) {
    gint32 pid = 0;
    if (!platformData || !g_variant_lookup(platformData, "pid", "i", &pid) || pid <= 0) return;
    const char* executable = g_app_info_get_executable(application);
    const TextPtr program{g_path_get_basename(executable && *executable ? executable : "program")};
    startInOwnScope(pid, program.get());
}

// A launch context that tells GIO our start-up id, which a plain one does not: GIO hands it over
// in an activation's platform data too, where no environment reaches the application.
struct StartupIdContext {
    GAppLaunchContext parent;
    gchar* startupId;
};
struct StartupIdContextClass {
    GAppLaunchContextClass parent;
};
G_DEFINE_TYPE(StartupIdContext, startup_id_context, G_TYPE_APP_LAUNCH_CONTEXT)

char* startupIdOf(GAppLaunchContext* context, GAppInfo*, GList*) {
    return g_strdup(reinterpret_cast<StartupIdContext*>(context)->startupId);
}

void finalizeStartupIdContext(GObject* object) {
    g_free(reinterpret_cast<StartupIdContext*>(object)->startupId);
    G_OBJECT_CLASS(startup_id_context_parent_class)->finalize(object);
}

void startup_id_context_class_init(StartupIdContextClass* type) {
    G_APP_LAUNCH_CONTEXT_CLASS(type)->get_startup_notify_id = startupIdOf;
    G_OBJECT_CLASS(type)->finalize = finalizeStartupIdContext;
}

void startup_id_context_init(StartupIdContext* context) { context->startupId = nullptr; }

// The launch context that adds NAME=VALUE entries to the application's environment, and hands over
// the DESKTOP_STARTUP_ID among them.
GObjectPtr<GAppLaunchContext> launchContext(std::span<const std::string> environment) {
    auto* made = static_cast<StartupIdContext*>(g_object_new(startup_id_context_get_type(), nullptr));
    GObjectPtr<GAppLaunchContext> context{G_APP_LAUNCH_CONTEXT(made)};
    g_signal_connect(context.get(), "launched", G_CALLBACK(launched), nullptr);
    for (const std::string& entry : environment) {
        const std::size_t equals = entry.find('=');
        if (equals == std::string::npos) continue;
        const std::string name = entry.substr(0, equals);
        g_app_launch_context_setenv(context.get(), name.c_str(), entry.c_str() + equals + 1);
        if (name == "DESKTOP_STARTUP_ID") {
            g_free(made->startupId);
            made->startupId = g_strdup(entry.c_str() + equals + 1);
        }
    }
    return context;
}

// The well-known name by which GIO activates a DBusActivatable application instead of starting it:
// its desktop file's name without ".desktop", where that is a bus name; empty for any other.
std::string busNameOf(GAppInfo* application) {
    if (!G_IS_DESKTOP_APP_INFO(application)) return {};
    GDesktopAppInfo* entry = G_DESKTOP_APP_INFO(application);
    const char* file = g_desktop_app_info_get_filename(entry);
    if (!file || !g_desktop_app_info_get_boolean(entry, "DBusActivatable")) return {};
    const TextPtr base{g_path_get_basename(file)};
    std::string name = base.get();
    constexpr std::string_view suffix = ".desktop";
    if (!name.ends_with(suffix)) return {};
    name.resize(name.size() - suffix.size());
    return g_dbus_is_name(name.c_str()) && name.front() != ':' ? name : std::string{};
}

void takeSpawnedPid(GDesktopAppInfo*, GPid pid, gpointer started) { *static_cast<pid_t*>(started) = pid; }

// An application that is not a desktop entry's tells its process in the launch's platform data.
void takeLaunchedPid(GAppLaunchContext*, GAppInfo*, GVariant* platformData, gpointer started) {
    gint32 pid = 0;
    if (platformData && g_variant_lookup(platformData, "pid", "i", &pid)) *static_cast<pid_t*>(started) = pid;
}

struct Activation {
    bool done = false;
    ErrorPtr error;

    static void finished(GObject* application, GAsyncResult* result, gpointer data) {
        auto* activation = static_cast<Activation*>(data);
        GError* error = nullptr;
        g_app_info_launch_uris_finish(G_APP_INFO(application), result, &error);
        activation->error.reset(error);
        activation->done = true;
    }
};

// GIO activates a DBusActivatable application over the session bus, and its answer comes once the
// application has taken the open: awaited here, the bus reached and the call made within a bound, the
// window's events handled meanwhile, as the Windows shell awaits a DDE server. Silence beyond the
// bound or a stop is no refusal (the application may still come); an error answer is.
std::int32_t activate(GAppInfo* application, GList* uris, GAppLaunchContext* context) {
    const MainContextPtr own{g_main_context_new()};
    const GObjectPtr<GCancellable> cancellable{g_cancellable_new()};
    Activation activation;
    const auto deadline = std::chrono::steady_clock::now() + kDisplayAnswerLimit;
    g_main_context_push_thread_default(own.get());
    g_app_info_launch_uris_async(application, uris, context, cancellable.get(), &Activation::finished, &activation);
    while (!activation.done) {
        if (g_main_context_iteration(own.get(), FALSE)) continue;
        if (std::chrono::steady_clock::now() >= deadline || !pauseUnlessStopped(kActivationLook)) break;
    }
    const bool answered = activation.done;
    // A cancelled call ends at once; its end is taken here, so nothing is left to run later.
    g_cancellable_cancel(cancellable.get());
    while (!activation.done) g_main_context_iteration(own.get(), TRUE);
    g_main_context_pop_thread_default(own.get());
    if (!answered || !activation.error) return kShellOpenAccepted;
    return codeForSpawnError(*activation.error);
}

// Starts the application detached, with standard input and output on /dev/null, our standard error
// shared and every signal at its default, as a program of ours is started; GLib reaps what it starts.
std::int32_t launch(GAppInfo* application, GList* uris, const char* folder, std::span<const std::string> environment,
                    StartedApplication* started) {
    const GObjectPtr<GAppLaunchContext> context = launchContext(environment);
    pid_t pid = 0;
    GError* rawError = nullptr;
    gboolean accepted;
    // Without a session bus GIO starts the application itself, as for any other.
    if (std::string busName = busNameOf(application); !busName.empty() && sessionBusAddress()) {
        const std::int32_t code = activate(application, uris, context.get());
        if (started && code == kShellOpenAccepted) *started = {0, std::move(busName)};
        return code;
    }
    if (G_IS_DESKTOP_APP_INFO(application)) {
        const FileDescriptor input{::open("/dev/null", O_RDONLY | O_CLOEXEC)};
        const FileDescriptor output{::open("/dev/null", O_WRONLY | O_CLOEXEC)};
        accepted = g_desktop_app_info_launch_uris_as_manager_with_fds(
            G_DESKTOP_APP_INFO(application), uris, context.get(), G_SPAWN_SEARCH_PATH, detachIntoFolder,
            const_cast<char*>(folder), &takeSpawnedPid, &pid, input.get(), output.get(), -1, &rawError);
    } else {
        g_signal_connect(context.get(), "launched", G_CALLBACK(takeLaunchedPid), &pid);
        accepted = g_app_info_launch_uris(application, uris, context.get(), &rawError);
    }
    const ErrorPtr error{rawError};
    if (started && accepted) started->process = pid;
    if (accepted) return kShellOpenAccepted;
    return error ? codeForSpawnError(*error) : shell_code::kOther;
}

// The application registered for the file's content type or the URI's scheme, or the code that refuses it.
struct Handler {
    GObjectPtr<GFile> file;
    GObjectPtr<GAppInfo> application;
    std::int32_t refusal = shell_code::kOther;
};

Handler defaultHandler(const std::string& pathOrUri, bool isUri) {
    Handler handler{GObjectPtr<GFile>{isUri ? g_file_new_for_uri(pathOrUri.c_str()) : g_file_new_for_path(pathOrUri.c_str())},
                    nullptr};
    GError* rawError = nullptr;
    handler.application.reset(g_file_query_default_handler(handler.file.get(), nullptr, &rawError));
    const ErrorPtr error{rawError};
    if (!handler.application) handler.refusal = codeForMissingHandler(error.get());
    return handler;
}

}  // namespace

std::int32_t openWithDefaultApplication(const std::string& pathOrUri, bool isUri, const std::string& workingFolder,
                                        std::span<const std::string> extraEnvironment,
                                        StartedApplication* started) {
    const Handler handler = defaultHandler(pathOrUri, isUri);
    if (!handler.application) return handler.refusal;

    const TextPtr uri{g_file_get_uri(handler.file.get())};
    GList uris{uri.get(), nullptr, nullptr};
    return launch(handler.application.get(), &uris, workingFolder.empty() ? nullptr : workingFolder.c_str(),
                  extraEnvironment, started);
}

std::int32_t checkDefaultApplication(const std::string& pathOrUri, bool isUri) {
    const Handler handler = defaultHandler(pathOrUri, isUri);
    return handler.application ? kShellOpenAccepted : handler.refusal;
}

std::int32_t launchDesktopFile(const std::string& path, const std::string& workingFolder,
                               std::span<const std::string> extraEnvironment, StartedApplication* started) {
    const GObjectPtr<GDesktopAppInfo> application{g_desktop_app_info_new_from_filename(path.c_str())};
    if (!application) return shell_code::kBadFormat;
    // GLib enters the entry's own Path= before our setup runs, which must then not leave it.
    const TextPtr ownFolder{g_desktop_app_info_get_string(application.get(), G_KEY_FILE_DESKTOP_KEY_PATH)};
    const bool useOwn = ownFolder && *ownFolder.get() != '\0';
    return launch(G_APP_INFO(application.get()), nullptr,
                  useOwn || workingFolder.empty() ? nullptr : workingFolder.c_str(), extraEnvironment, started);
}

std::int32_t checkDesktopFile(const std::string& path) {
    const GObjectPtr<GDesktopAppInfo> application{g_desktop_app_info_new_from_filename(path.c_str())};
    return application ? kShellOpenAccepted : shell_code::kBadFormat;
}

}  // namespace tav
