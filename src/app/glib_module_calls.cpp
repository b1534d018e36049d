// The program's side of the GLib module: each of its services, loading the module at the first call.
#include <unistd.h>

#include "app/glib_module.h"
#include "app/module_folders.h"
#include "platform/posix/focus/bus_name_owner.h"
#include "platform/posix/focus/window_focus_kwin.h"
#include "platform/posix/keys/remote_desktop_portal.h"
#include "platform/posix/launching/default_application.h"
#include "platform/posix/launching/shell_codes.h"
#include "platform/posix/launching/systemd_scope.h"
#include "platform/posix/login/start_at_login.h"
#include "platform/posix/notification.h"
#include "platform/posix/program_module.h"
#include "platform/posix/session/session_bus_place.h"

namespace tav {

namespace {

// The module's table, or why it could not be loaded; the same answer for the program's life.
const Result<const GlibServices*>& services() {
    static const Result<const GlibServices*> loaded = []() -> Result<const GlibServices*> {
        const std::vector<std::string> folders = programModuleFolders();
        auto module = ProgramModule::load(folders, kGlibModuleFile);
        if (!module) return Result<const GlibServices*>::failure(module.reason());
        const auto entry = module->entry(kGlibServicesEntry);
        if (!entry) return Result<const GlibServices*>::failure(entry.reason());
        return reinterpret_cast<decltype(&tavrolinGlibServices)>(*entry)();
    }();
    return loaded;
}

// A service whose answer is a code: without the module, said once on standard error.
bool servicesOrSaid() {
    static bool said = false;
    if (services()) return true;
    if (!said) {
        const std::string line = "Tavrolin cannot start GLib's services: " + services().reason() + "\n";
        (void)!::write(STDERR_FILENO, line.data(), line.size());
        said = true;
    }
    return false;
}

}  // namespace

std::int32_t openWithDefaultApplication(const std::string& pathOrUri, bool isUri, const std::string& workingFolder,
                                        std::span<const std::string> extraEnvironment, StartedApplication* started) {
    if (!servicesOrSaid()) return shell_code::kOther;
    return (*services())->openWithDefaultApplication(pathOrUri, isUri, workingFolder, extraEnvironment, started);
}

std::int32_t checkDefaultApplication(const std::string& pathOrUri, bool isUri) {
    if (!servicesOrSaid()) return shell_code::kOther;
    return (*services())->checkDefaultApplication(pathOrUri, isUri);
}

std::int32_t launchDesktopFile(const std::string& path, const std::string& workingFolder,
                               std::span<const std::string> extraEnvironment, StartedApplication* started) {
    if (!servicesOrSaid()) return shell_code::kOther;
    return (*services())->launchDesktopFile(path, workingFolder, extraEnvironment, started);
}

std::int32_t checkDesktopFile(const std::string& path) {
    if (!servicesOrSaid()) return shell_code::kOther;
    return (*services())->checkDesktopFile(path);
}

// Without a bus there is no manager to ask, and GLib is not started for it.
void startInOwnScope(pid_t pid, std::string_view program) {
    if (sessionBusNamed() && servicesOrSaid()) (*services())->startInOwnScope(pid, program);
}

Status sendDesktopNotification(const std::string& title, const std::string& body) {
    if (!services()) return services().status();
    return (*services())->sendDesktopNotification(title, body);
}

Result<std::unique_ptr<KeyRoute>> RemoteDesktopPortal::create(const std::function<std::unique_ptr<XkbKeys>()>& layout) {
    if (!services()) return Result<std::unique_ptr<KeyRoute>>::failure(services().reason());
    return (*services())->createPortalRoute(layout);
}

Status writeAutostartEntry(FileSystem& files, const std::string& place, const std::string& program) {
    if (!services()) return services().status();
    return (*services())->writeAutostartEntry(files, place, program);
}

std::string whyEntryWontStart(const std::string& place, std::string_view program) {
    if (!services()) return services().reason();
    return (*services())->whyEntryWontStart(place, program);
}

Result<bool> removeAutostartEntry(const std::string& place) {
    if (!services()) return Result<bool>::failure(services().reason());
    return (*services())->removeAutostartEntry(place);
}

pid_t busNameOwner(const std::string& name) {
    if (!sessionBusNamed() || !services()) return 0;
    return (*services())->busNameOwner(name);
}

// KWin is asked over the bus: without one, GLib is not started to find that out.
std::unique_ptr<WindowFocus> kwinWindowFocus() {
    if (!sessionBusNamed() || !services()) return nullptr;
    return (*services())->kwinWindowFocus();
}

}  // namespace tav
