/*
 * Translates strokes into the keysyms that keymaps list, and words a character for a refusal.
 * Characters in keysymOf and Unicode keysyms in canonicalKeysym both pass through
 * xkb_utf32_to_keysym, so the two forms of one character end as the same number and can be
 * compared. Named keys and control characters use fixed tables instead.
 */
#include "platform/posix/keys/key_symbols.h"

#include <xkbcommon/xkbcommon.h>

#include <cstdio>

#include "platform/portable/utf8.h"

namespace tav {

namespace {

std::uint32_t keysymOfKey(Key key) {
    switch (key) {
    case Key::Backspace: return XKB_KEY_BackSpace;
    case Key::Break: return XKB_KEY_Pause;
    case Key::CapsLock: return XKB_KEY_Caps_Lock;
    case Key::Delete: return XKB_KEY_Delete;
    case Key::Down: return XKB_KEY_Down;
    case Key::End: return XKB_KEY_End;
    case Key::Enter: return XKB_KEY_Return;
    case Key::Escape: return XKB_KEY_Escape;
    case Key::Help: return XKB_KEY_Help;
    case Key::Home: return XKB_KEY_Home;
    case Key::Insert: return XKB_KEY_Insert;
    case Key::Left: return XKB_KEY_Left;
    case Key::NumLock: return XKB_KEY_Num_Lock;
    case Key::PageDown: return XKB_KEY_Next;
    case Key::PageUp: return XKB_KEY_Prior;
    case Key::PrintScreen: return XKB_KEY_Print;
    case Key::Right: return XKB_KEY_Right;
    case Key::ScrollLock: return XKB_KEY_Scroll_Lock;
    case Key::Tab: return XKB_KEY_Tab;
    case Key::Up: return XKB_KEY_Up;
    case Key::Add: return XKB_KEY_KP_Add;
    case Key::Subtract: return XKB_KEY_KP_Subtract;
    case Key::Multiply: return XKB_KEY_KP_Multiply;
    case Key::Divide: return XKB_KEY_KP_Divide;
    case Key::Character: break;
    // Written out in place of a default, so a compiler that checks switches can point at a Key
    // without a case. F16 is 15 places after F1 and gives XKB_KEY_F1 + 15.
    case Key::F1: case Key::F2: case Key::F3: case Key::F4: case Key::F5: case Key::F6: case Key::F7:
    case Key::F8: case Key::F9: case Key::F10: case Key::F11: case Key::F12: case Key::F13: case Key::F14:
    case Key::F15: case Key::F16: return XKB_KEY_F1 + (static_cast<int>(key) - static_cast<int>(Key::F1));
    }
    // Stands for "no key" and must not leave this file as a keysym: keysymOf turns it into
    // nothing.
    return XKB_KEY_NoSymbol;
}

// The code point of one UTF-8 encoded character, or nothing for any other byte string.
std::optional<char32_t> codePointOf(std::string_view bytes) {
    const std::optional<Utf8Character> character = decodeUtf8(bytes);
    // "é" (0xC3 0xA9) has length 2 of 2 and passes; with another byte behind it, it would be 2 of
    // 3 and is refused.
    if (!character || character->length != bytes.size()) return std::nullopt;
    return character->codePoint;
}

std::optional<std::uint32_t> keysymOfControl(char32_t point) {
    switch (point) {
    case '\t': return XKB_KEY_Tab;
    case '\n':
    case '\r': return XKB_KEY_Return;
    case '\b': return XKB_KEY_BackSpace;
    case 0x1B: return XKB_KEY_Escape;
    case 0x7F: return XKB_KEY_Delete;
    // For example 0x01, which describeCharacter then words as U+0001.
    default: return std::nullopt;
    }
}

}  // namespace

std::optional<std::uint32_t> keysymOf(const KeyStroke& stroke) {
    if (stroke.key != Key::Character) {
        const std::uint32_t keysym = keysymOfKey(stroke.key);
        return keysym == XKB_KEY_NoSymbol ? std::nullopt : std::optional{keysym};
    }
    const std::optional<char32_t> point = codePointOf(stroke.character);
    if (!point) return std::nullopt;
    // Control characters are sorted out here, so only the table above decides which key they get;
    // 0xA0, the no-break space, already counts as a character.
    if (*point < 0x20 || (*point >= 0x7F && *point < 0xA0)) return keysymOfControl(*point);
    return xkb_utf32_to_keysym(*point);
}

std::uint32_t canonicalKeysym(std::uint32_t keysym) {
    // Only Unicode keysyms: a keypad "+" (KP_Add) is another key than "+", though both type it.
    constexpr std::uint32_t kUnicodeKeysyms = 0x01000000;
    // 0x01000430 lies within the range, becomes U+0430 and comes back as Cyrillic_a. Keysyms
    // outside it, named ones among them, are returned unchanged.
    if (keysym < kUnicodeKeysyms + 0xA0 || keysym > kUnicodeKeysyms + 0x10FFFF) return keysym;
    return xkb_utf32_to_keysym(keysym - kUnicodeKeysyms);
}

std::string describeCharacter(std::string_view bytes) {
    if (const std::optional<char32_t> point = codePointOf(bytes)) {
        // The longest name, "U+10FFFF", takes 9 bytes with its NUL.
        char name[16];
        std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(*point));
        return std::string{"the character "} + name;
    }
    std::string text = "the bytes";
    for (const char byte : bytes) {
        char hex[8];
        // Without the cast, a byte such as 0xD0 would be negative where char is signed and print
        // as 0xFFFFFFD0.
        std::snprintf(hex, sizeof hex, " 0x%02X", static_cast<unsigned char>(byte));
        text += hex;
    }
    return text;
}

}  // namespace tav
