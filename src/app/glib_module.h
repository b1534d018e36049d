#pragma once

// The services that call GLib (the default application, the scope, the notification, the portal's
// keys, the autostart entry) are the module libtavrolin-glib.so, loaded at the first call of one,
// so that a run that needs none of them never starts GLib. The program calls them through this table.

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/status.h"

namespace tav {

class KeyRoute;
class XkbKeys;

struct GlibServices {
    std::int32_t (*openWithDefaultApplication)(const std::string&, bool, const std::string&, std::span<const std::string>, pid_t*);
    std::int32_t (*checkDefaultApplication)(const std::string&, bool);
    std::int32_t (*launchDesktopFile)(const std::string&, const std::string&, std::span<const std::string>, pid_t*);
    std::int32_t (*checkDesktopFile)(const std::string&);
    void (*startInOwnScope)(pid_t, std::string_view);
    Status (*sendDesktopNotification)(const std::string&, const std::string&);
    Result<std::unique_ptr<KeyRoute>> (*createPortalRoute)(const std::function<std::unique_ptr<XkbKeys>()>&);
    Status (*writeAutostartEntry)(FileSystem&, const std::string&, const std::string&);
    std::string (*whyEntryWontStart)(const std::string&, std::string_view);
    Result<bool> (*removeAutostartEntry)(const std::string&);
};

}  // namespace tav

extern "C" const tav::GlibServices* tavrolinGlibServices();

namespace tav {

inline constexpr const char* kGlibServicesEntry = "tavrolinGlibServices";
inline constexpr const char* kGlibModuleFile = "libtavrolin-glib.so";

}  // namespace tav
