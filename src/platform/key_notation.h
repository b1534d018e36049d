#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace tav {

enum class Key {
    Character,  // the stroke types KeyStroke::character
    Backspace, Break, CapsLock, Delete, Down, End, Enter, Escape, Help, Home, Insert, Left, NumLock,
    PageDown, PageUp, PrintScreen, Right, ScrollLock, Tab, Up,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, F13, F14, F15, F16,
    Add, Subtract, Multiply, Divide,
};

// One key press and release, with the modifiers held around it.
struct KeyStroke {
    Key key = Key::Character;
    std::string character;  // one character's bytes in the system's code page, for Key::Character
    bool shift = false;
    bool control = false;
    bool alt = false;

    bool operator==(const KeyStroke&) const = default;
};

// The strokes of a sequence, or none and the reason it was refused.
struct KeySequence {
    std::vector<KeyStroke> strokes;
    Status status = Status::success();
    bool ok() const { return status.ok(); }
};

// Reads a key sequence in the Windows key notation: ordinary characters, {NAME} and {NAME n},
// "+", "^" and "%" for Shift, Ctrl and Alt on the next key or a group in parentheses, "~" for Enter.
KeySequence parseKeys(std::string_view sequence);

}  // namespace tav
