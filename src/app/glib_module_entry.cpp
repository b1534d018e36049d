// The GLib module's entry: the table of its services.
#include "app/glib_module.h"
#include "platform/posix/focus/bus_name_owner.h"
#include "platform/posix/focus/window_focus_kwin.h"
#include "platform/posix/keys/remote_desktop_portal.h"
#include "platform/posix/launching/default_application.h"
#include "platform/posix/launching/systemd_scope.h"
#include "platform/posix/login/start_at_login.h"
#include "platform/posix/notification.h"

// The unmangled name and the default visibility let the program look this function up by the text
// in kGlibServicesEntry.
extern "C" __attribute__((visibility("default"))) const tav::GlibServices* tavrolinGlibServices() {
    // The values are matched to the fields of GlibServices by position, so a new service goes in
    // the same place in both lists.
    static const tav::GlibServices services{
        tav::openWithDefaultApplication, tav::checkDefaultApplication, tav::launchDesktopFile,
        tav::checkDesktopFile,           tav::startInOwnScope,         tav::sendDesktopNotification,
        tav::RemoteDesktopPortal::create, tav::writeAutostartEntry,    tav::whyEntryWontStart,
        tav::removeAutostartEntry,       tav::busNameOwner,            tav::kwinWindowFocus,
    };
    return &services;
}
