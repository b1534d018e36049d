#pragma once

#include <gio/gio.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/posix/glib_handles.h"
#include "platform/posix/session/bounded_bus.h"
#include "platform/posix/keys/key_route.h"
#include "platform/posix/keys/xkb_keys.h"

namespace tav {

// Types through the RemoteDesktop portal of the session bus (org.freedesktop.portal.RemoteDesktop,
// GNOME and KDE): a keyboard-only session, started with the user's consent once per run, then each
// key as its keysym. Where the portal can remember the consent, its restore token is kept in
// $XDG_STATE_HOME/tavrolin, so that later runs do not ask again. No call waits beyond its bound or a
// stop of the run.
class RemoteDesktopPortal : public KeyRoute {
public:
    // The started session, or a route that refuses with the reason (the consent refused); else the
    // reason why the session has no such portal for keyboards. The portal types keysyms in the compositor's layout and drops in silence
    // those it lacks, so such characters are refused beforehand where `layout` tells the layout once
    // the session has begun (a headless seat has its keyboard only then).
    static Result<std::unique_ptr<KeyRoute>> create(const std::function<std::unique_ptr<XkbKeys>()>& layout);
    ~RemoteDesktopPortal() override;

    Status send(std::span<const KeyStroke> strokes) override;
    Status checkTypable(std::span<const KeyStroke> strokes) override;

private:
    explicit RemoteDesktopPortal(std::unique_ptr<BoundedBus> bus);
    Status start(std::uint32_t version);
    // Calls a method of the portal; its reply, or the reason within `bound`.
    Result<VariantPtr> call(const char* path, const char* interface, const char* method, GVariant* parameters,
                            const GVariantType* replyType, std::chrono::milliseconds bound);
    // Calls a method that answers through a Request object; the answer's results, or the reason.
    Result<VariantPtr> request(const char* method, GVariant* parameters, const std::string& token);
    Status notifyKey(std::uint32_t keysym, bool pressed);

    std::unique_ptr<BoundedBus> bus_;
    std::unique_ptr<XkbKeys> layout_;
    std::string session_;
    unsigned tokens_ = 0;
};

}  // namespace tav
