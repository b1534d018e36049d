#pragma once

// The services that call GLib (the default application, the scope, the notification, the portal's
// keys, the autostart entry, the bus's name owners, KWin's focus) are the module libtavrolin-glib.so,
// loaded at the first call of one, so that a run that needs none of them never starts GLib. The
// program calls them through this table.

#include "platform/posix/focus/bus_name_owner.h"
#include "platform/posix/focus/window_focus_kwin.h"
#include "platform/posix/keys/remote_desktop_portal.h"
#include "platform/posix/launching/default_application.h"
#include "platform/posix/launching/systemd_scope.h"
#include "platform/posix/login/start_at_login.h"
#include "platform/posix/notification.h"

namespace tav {

// Each entry has the type of the service it stands for, so that the two cannot drift apart.
struct GlibServices {
    decltype(&tav::openWithDefaultApplication) openWithDefaultApplication;
    decltype(&tav::checkDefaultApplication) checkDefaultApplication;
    decltype(&tav::launchDesktopFile) launchDesktopFile;
    decltype(&tav::checkDesktopFile) checkDesktopFile;
    decltype(&tav::startInOwnScope) startInOwnScope;
    decltype(&tav::sendDesktopNotification) sendDesktopNotification;
    decltype(&tav::RemoteDesktopPortal::create) createPortalRoute;
    decltype(&tav::writeAutostartEntry) writeAutostartEntry;
    decltype(&tav::whyEntryWontStart) whyEntryWontStart;
    decltype(&tav::removeAutostartEntry) removeAutostartEntry;
    decltype(&tav::busNameOwner) busNameOwner;
    decltype(&tav::kwinWindowFocus) kwinWindowFocus;
};

}  // namespace tav

extern "C" const tav::GlibServices* tavrolinGlibServices();

namespace tav {

inline constexpr const char* kGlibServicesEntry = "tavrolinGlibServices";
inline constexpr const char* kGlibModuleFile = "libtavrolin-glib.so";

}  // namespace tav
