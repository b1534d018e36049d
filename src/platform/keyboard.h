#pragma once

#include <span>

#include "platform/portable/key_notation.h"
#include "platform/status.h"

namespace tav {

// The session's key route: keys typed into the window that has the keyboard focus.
class Keyboard {
public:
    virtual ~Keyboard() = default;

    // Types the strokes into the window that has the keyboard focus; returns once they have reached
    // the window system. Unavailable when keys cannot be sent at all (no display, no route), stopped
    // when a close or a signal ended the wait for it, refused for strokes the route cannot type.
    virtual Status sendKeys(std::span<const KeyStroke> strokes) = 0;
    // Whether this session's key route can type every stroke, typing none: refused with the first
    // character that no key types, unavailable with why there is no key route at all. With no
    // strokes: whether there is a key route at all.
    virtual Status checkTypable(std::span<const KeyStroke> strokes) = 0;
};

}  // namespace tav
