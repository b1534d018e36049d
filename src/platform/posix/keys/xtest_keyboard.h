#pragma once

#include <cstdint>
#include <memory>

#include "platform/posix/keys/key_route.h"

namespace tav {

// Types key strokes into the focused X11 window through XTest: a character on the current layout
// with its own key, one that the layout lacks with a spare keycode lent to it.
class XTestKeyboard : public KeyRoute {
public:
    XTestKeyboard();
    ~XTestKeyboard() override;
    XTestKeyboard(const XTestKeyboard&) = delete;
    XTestKeyboard& operator=(const XTestKeyboard&) = delete;

    // Returns once the keys have reached the X server; refuses with the reason when there is no display.
    Status send(std::span<const KeyStroke> strokes) override;
    Status checkTypable(std::span<const KeyStroke> strokes) override;

    // How often the server's keymap was changed to lend a keycode.
    std::uint64_t keymapChanges() const;

private:
    struct Connection;
    std::unique_ptr<Connection> connection_;
};

}  // namespace tav
