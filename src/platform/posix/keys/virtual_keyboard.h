#pragma once

#include <chrono>
#include <memory>

#include "platform/posix/keys/key_route.h"
#include "platform/posix/keys/own_keymap.h"
#include "platform/posix/session/wayland_connection.h"

struct zwp_virtual_keyboard_v1;

namespace tav {

struct VirtualKeyboardDestroyer {
    void operator()(zwp_virtual_keyboard_v1* keyboard) const;
};

// Types through the virtual keyboard of wlroots compositors (zwp_virtual_keyboard_v1). The keyboard
// sends its own keymap, so what a key types does not depend on the compositor's layout; a character
// that the layout lacks gets a key of its own in a new keymap.
class VirtualKeyboard : public KeyRoute {
public:
    // The keyboard on the connection's first seat, or a route that refuses with the reason.
    static std::unique_ptr<KeyRoute> create(std::shared_ptr<WaylandConnection> connection);
    ~VirtualKeyboard() override;

    Status send(std::span<const KeyStroke> strokes) override;
    Status checkTypable(std::span<const KeyStroke> strokes) override;
    // How often a keycode was given another character, each paced for the clients to read it.
    std::uint64_t rebinds() const { return rebinds_; }

private:
    VirtualKeyboard(std::shared_ptr<WaylandConnection> connection, std::unique_ptr<OwnKeymap> keymap);
    Status start();
    Status sendKeymap();
    Status giveKeysFrom(std::span<const std::uint32_t> keysyms);
    std::uint32_t modifierMask(const KeyStroke& stroke) const;
    void press(std::uint32_t keycode, std::uint32_t modifiers);

    std::shared_ptr<WaylandConnection> connection_;
    std::unique_ptr<OwnKeymap> keymap_;
    WaylandProxyPtr seat_;
    std::unique_ptr<zwp_virtual_keyboard_v1, VirtualKeyboardDestroyer> keyboard_;
    std::uint64_t rebinds_ = 0;
    std::uint32_t modifiers_ = 0;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

}  // namespace tav
