#pragma once

#include <memory>

#include "platform/posix/keys/key_route.h"
#include "platform/posix/wayland_connection.h"
#include "platform/posix/keys/xkb_keys.h"

struct org_kde_kwin_fake_input;

namespace tav {

// Types through KWin's fake input (org_kde_kwin_fake_input). Its keys go through KWin's own keymap,
// read from the seat's keyboard, so only the characters of the layout in use can be typed.
class KwinFakeInput : public KeyRoute {
public:
    // The fake input of the connection, or a route that refuses with the reason.
    static std::unique_ptr<KeyRoute> create(std::unique_ptr<WaylandConnection> connection);
    ~KwinFakeInput() override;

    Status send(std::span<const KeyStroke> strokes) override;

private:
    explicit KwinFakeInput(std::unique_ptr<WaylandConnection> connection);
    Status start();
    Status holdFor(std::uint32_t modifiers, std::vector<std::uint32_t>& held) const;
    void key(std::uint32_t keycode, bool pressed);

    std::unique_ptr<WaylandConnection> connection_;
    org_kde_kwin_fake_input* input_ = nullptr;
    std::unique_ptr<XkbKeys> keys_;
};

}  // namespace tav
