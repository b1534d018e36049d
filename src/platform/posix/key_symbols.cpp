/*
 * Turns a key stroke into an X keysym by arithmetic and fixed tables, without looking at a
 * keyboard layout. Named keys go through one table; a character is decoded from UTF-8 first, then
 * control characters become the key that types them and the rest are computed from the code point.
 * A result therefore does not tell whether the current layout has such a key.
 */
#include "platform/posix/key_symbols.h"

#include <X11/X.h>
#include <X11/keysym.h>

#include <cstdint>
#include <string_view>

#include "platform/utf8.h"

namespace tav {

namespace {

unsigned long keysymOfKey(Key key) {
    switch (key) {
    case Key::Backspace: return XK_BackSpace;
    case Key::Break: return XK_Pause;
    case Key::CapsLock: return XK_Caps_Lock;
    case Key::Delete: return XK_Delete;
    case Key::Down: return XK_Down;
    case Key::End: return XK_End;
    case Key::Enter: return XK_Return;
    case Key::Escape: return XK_Escape;
    case Key::Help: return XK_Help;
    case Key::Home: return XK_Home;
    case Key::Insert: return XK_Insert;
    case Key::Left: return XK_Left;
    case Key::NumLock: return XK_Num_Lock;
    case Key::PageDown: return XK_Next;
    case Key::PageUp: return XK_Prior;
    case Key::PrintScreen: return XK_Print;
    case Key::Right: return XK_Right;
    case Key::ScrollLock: return XK_Scroll_Lock;
    case Key::Tab: return XK_Tab;
    case Key::Up: return XK_Up;
    case Key::Add: return XK_KP_Add;
    case Key::Subtract: return XK_KP_Subtract;
    case Key::Multiply: return XK_KP_Multiply;
    case Key::Divide: return XK_KP_Divide;
    case Key::Character: break;
    // The distance from Key::F1 is carried over, so the key two places after it gives XK_F3. A Key
    // added without a case of its own would end up here too.
    default: return XK_F1 + (static_cast<int>(key) - static_cast<int>(Key::F1));
    }
    return NoSymbol;
}

// The code point of one UTF-8 encoded character, or nothing for any other byte string.
std::optional<char32_t> codePointOf(std::string_view bytes) {
    const std::optional<Utf8Character> character = decodeUtf8(bytes);
    // The one character must fill the whole string: "ab" decodes to "a" with length 1 of 2 and is
    // refused.
    if (!character || character->length != bytes.size()) return std::nullopt;
    return character->codePoint;
}

std::optional<unsigned long> keysymOfControl(char32_t point) {
    switch (point) {
    case '\t': return XK_Tab;
    case '\n':
    case '\r': return XK_Return;
    case '\b': return XK_BackSpace;
    case 0x1B: return XK_Escape;
    case 0x7F: return XK_Delete;
    default: return std::nullopt;
    }
}

}  // namespace

std::optional<unsigned long> keysymOf(const KeyStroke& stroke) {
    if (stroke.key != Key::Character) return keysymOfKey(stroke.key);
    const std::optional<char32_t> point = codePointOf(stroke.character);
    if (!point) return std::nullopt;
    // Takes in 0x80 to 0x9F as well, for which keysymOfControl has no key and gives nothing.
    if (*point < 0x20 || (*point >= 0x7F && *point < 0xA0)) return keysymOfControl(*point);
    // Latin-1 keysyms are the code points themselves; every other character has its Unicode keysym.
    if (*point <= 0xFF) return *point;
    // Code points end at 0x10FFFF, below the marker bit, so the OR adds the two: U+20AC gives
    // 0x010020AC.
    return 0x01000000UL | *point;
}

}  // namespace tav
