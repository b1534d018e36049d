#pragma once

#include <memory>
#include <vector>

#include "platform/posix/keys/key_route.h"
#include "platform/posix/keys/xkb_keys.h"
#include "platform/posix/session/wayland_connection.h"

struct org_kde_kwin_fake_input;

namespace tav {

struct FakeInputDestroyer {
    void operator()(org_kde_kwin_fake_input* input) const;
};

// Types through KWin's fake input (org_kde_kwin_fake_input). Its keys go through KWin's own keymap,
// read from the seat's keyboard, so only the characters of the layout in use can be typed.
class KwinFakeInput : public KeyRoute {
public:
    // The fake input of the connection, or a route that refuses with the reason.
    static std::unique_ptr<KeyRoute> create(std::shared_ptr<WaylandConnection> connection);
    ~KwinFakeInput() override;

    Status send(std::span<const KeyStroke> strokes) override;
    Status checkTypable(std::span<const KeyStroke> strokes) override;

private:
    struct Planned {
        std::uint32_t keycode;
        std::vector<std::uint32_t> held;  // modifier keycodes, in the order they are pressed
    };
    explicit KwinFakeInput(std::shared_ptr<WaylandConnection> connection);
    Status start();
    Result<std::vector<Planned>> plan(std::span<const KeyStroke> strokes) const;
    Status holdFor(const KeyStroke& stroke, const PlacedKey& key, std::vector<std::uint32_t>& held) const;
    void key(std::uint32_t keycode, bool pressed);

    std::shared_ptr<WaylandConnection> connection_;
    std::unique_ptr<org_kde_kwin_fake_input, FakeInputDestroyer> input_;
    std::unique_ptr<XkbKeys> keys_;
};

}  // namespace tav
