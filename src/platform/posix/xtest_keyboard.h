#pragma once

#include <memory>
#include <span>

#include "platform/key_notation.h"
#include "platform/status.h"

namespace tav {

// Types key strokes into the focused X11 window through XTest.
class XTestKeyboard {
public:
    XTestKeyboard();
    ~XTestKeyboard();
    XTestKeyboard(const XTestKeyboard&) = delete;
    XTestKeyboard& operator=(const XTestKeyboard&) = delete;

    // Returns once the keys have reached the X server; refuses with the reason when there is no display.
    Status send(std::span<const KeyStroke> strokes);

private:
    struct Connection;
    std::unique_ptr<Connection> connection_;
};

}  // namespace tav
