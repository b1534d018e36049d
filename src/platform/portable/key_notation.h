#pragma once

#include <cstddef>
#include <functional>
#include <span>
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

// The most strokes handed over at once while a sequence is read, so memory stays the same whatever
// the repeat counts, and a caller can look up between batches.
inline constexpr std::size_t kKeyBatch = 256;

// Takes a batch of strokes; false stops the reading.
using StrokeBatches = std::function<bool(std::span<const KeyStroke>)>;

// Reads a key sequence in the Windows key notation: ordinary characters, {NAME} and {NAME n},
// "+", "^" and "%" for Shift, Ctrl and Alt on the next key or a group in parentheses, "~" for Enter.
// The strokes go to `take` in order as they are read, in batches of at most kKeyBatch. Fails with
// the reason of a refusal; succeeds when the sequence was read to its end or `take` stopped it. A
// refusal can come after batches were handed over: checkKeys first where a refused sequence must
// send nothing.
Status readKeys(std::string_view sequence, const StrokeBatches& take);

// What readKeys would answer, without making a stroke, whatever the repeat counts.
Status checkKeys(std::string_view sequence);

// Every stroke of a sequence at once, none when it is refused: for sequences known to be short.
Result<std::vector<KeyStroke>> parseKeys(std::string_view sequence);

}  // namespace tav
