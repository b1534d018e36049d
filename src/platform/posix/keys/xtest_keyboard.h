#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/posix/keys/key_route.h"
#include "platform/posix/keys/spare_keycodes.h"
#include "platform/posix/keys/x11_layout.h"
#include "platform/posix/session/x11_connection.h"

namespace tav {

// Types key strokes into the focused X11 window through XTest on the session's X connection: a
// character on the current layout with its own key, one that the layout lacks with a spare keycode
// lent to it. No request waits beyond the connection's bound.
class XTestKeyboard : public KeyRoute {
public:
    explicit XTestKeyboard(std::shared_ptr<X11Connection> connection);
    ~XTestKeyboard() override;
    XTestKeyboard(const XTestKeyboard&) = delete;
    XTestKeyboard& operator=(const XTestKeyboard&) = delete;

    // Returns once the keys have reached the X server; refuses with the reason when the display
    // cannot be reached, stays silent, ends or refuses a key.
    Status send(std::span<const KeyStroke> strokes) override;
    Status checkTypable(std::span<const KeyStroke> strokes) override;

    // How often the server's keymap was changed to lend a keycode.
    std::uint64_t keymapChanges() const { return spares_ ? spares_->changes() : 0; }

private:
    Status start();
    Result<X11Key> keyOf(std::uint32_t keysym);
    Status typeStroke(const KeyStroke& stroke, std::uint32_t keysym);
    void fake(std::uint8_t type, xcb_keycode_t code);

    std::shared_ptr<X11Connection> connection_;
    std::optional<Status> started_;
    X11Layout layout_;
    std::optional<SpareKeycodes> spares_;
};

}  // namespace tav
