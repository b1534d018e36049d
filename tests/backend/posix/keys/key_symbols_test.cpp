/*
 * Checks how a key stroke becomes the keysym that types it, on Linux only. keysymOf is fed UTF-8
 * bytes and named keys, and canonicalKeysym the keysyms as a keymap may list them, so that both
 * arrive at one value: the bytes of "а" and the listed 0x1000430 both give XKB_KEY_Cyrillic_a.
 * Bytes that no key types give no keysym, and planStrokes turns them into a refusal that names
 * them. heldModifiers supplies the modifier keys to hold with a stroke, in a fixed order.
 */
#ifdef __linux__

#include "platform/posix/keys/key_symbols.h"
#include "platform/posix/keys/stroke_plan.h"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tav {
namespace {

KeyStroke character(std::string bytes) { return {Key::Character, std::move(bytes)}; }

TEST(KeySymbols, CharactersTypeTheirOwnKeysym) {
    // A Unicode keysym is 0x1000000 plus the code point: the bytes E4 B8 AD decode to U+4E2D,
    // which gives 0x1004E2D. That form is expected only where no older keysym exists, so "€" must
    // not come out as 0x10020AC.
    const std::vector<std::pair<std::string, std::optional<std::uint32_t>>> cases{
        {"a", XKB_KEY_a},
        {"~", XKB_KEY_asciitilde},
        {" ", XKB_KEY_space},
        {"\xC3\xA9", XKB_KEY_eacute},           // é: Latin-1 keysyms are the code points
        {"\xC3\xBF", XKB_KEY_ydiaeresis},
        {"\xE2\x82\xAC", XKB_KEY_EuroSign},     // the keysyms that layouts place on their keys
        {"\xD0\xB0", XKB_KEY_Cyrillic_a},
        {"\xD0\x81", XKB_KEY_Cyrillic_IO},
        {"\xCE\xA9", XKB_KEY_Greek_OMEGA},
        {"\xE4\xB8\xAD", 0x1004E2D},           // 中: no layout keysym, the Unicode one
        {"\xF0\x9F\x98\x80", 0x101F600},
        {"\t", XKB_KEY_Tab},
        {"\n", XKB_KEY_Return},
        {"\r", XKB_KEY_Return},
        {"\x1B", XKB_KEY_Escape},
        {"\x01", std::nullopt},            // a control character without a key
        {"\xC2\x85", std::nullopt},
        {"\xFF", std::nullopt},            // bytes that are no UTF-8 character
        {"\xC3", std::nullopt},
        {"\xC0\xAF", std::nullopt},        // overlong "/"
        {"\xED\xA0\x80", std::nullopt},    // a surrogate
        {"ab", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [bytes, keysym] : cases) EXPECT_EQ(keysymOf(character(bytes)), keysym) << bytes;
}

TEST(KeySymbols, NamedKeysTypeTheirKeysym) {
    // Add and Divide must give the keypad's keysyms, not those of the characters "+" and "/".
    const std::vector<std::pair<Key, std::uint32_t>> cases{
        {Key::Enter, XKB_KEY_Return},     {Key::Tab, XKB_KEY_Tab},           {Key::Escape, XKB_KEY_Escape},
        {Key::Backspace, XKB_KEY_BackSpace}, {Key::Break, XKB_KEY_Pause},   {Key::PageUp, XKB_KEY_Prior},
        {Key::PageDown, XKB_KEY_Next},    {Key::PrintScreen, XKB_KEY_Print}, {Key::CapsLock, XKB_KEY_Caps_Lock},
        {Key::F1, XKB_KEY_F1},            {Key::F12, XKB_KEY_F12},           {Key::F16, XKB_KEY_F16},
        {Key::Add, XKB_KEY_KP_Add},       {Key::Divide, XKB_KEY_KP_Divide},  {Key::Help, XKB_KEY_Help},
    };
    // A named key carries no text, so the empty string that is refused for Key::Character must not
    // matter here.
    for (const auto& [key, keysym] : cases) EXPECT_EQ(keysymOf({key, ""}), keysym) << static_cast<int>(key);
}

TEST(KeySymbols, AKeymapsUnicodeKeysymMeansTheCharactersOwn) {
    // Only a Unicode keysym whose character has an older keysym changes. All the other rows must
    // come back as they went in, 0x1004E2D included.
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> cases{
        {0x1000430, XKB_KEY_Cyrillic_a},  // U0430 in a keymap is the key of "а"
        {0x10020AC, XKB_KEY_EuroSign},
        {0x1004E2D, 0x1004E2D},
        {XKB_KEY_a, XKB_KEY_a},
        {XKB_KEY_Return, XKB_KEY_Return},  // named keys keep their own keysym
        {XKB_KEY_BackSpace, XKB_KEY_BackSpace},
        {XKB_KEY_KP_Add, XKB_KEY_KP_Add},
        {XKB_KEY_Shift_L, XKB_KEY_Shift_L},
    };
    for (const auto& [listed, typed] : cases) EXPECT_EQ(canonicalKeysym(listed), typed) << std::hex << listed;
}

// The refusal names the character by its code point, or the bytes where they are no character.
TEST(KeySymbols, AStrokeThatNoKeyTypesIsNamed) {
    // The zero byte needs its explicit length, since a string made from the bare literal would be
    // empty. C2 85 is well-formed and decodes to U+0085, so it is named as a character, while ED
    // A0 80 encodes a surrogate and is listed byte by byte.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"\x01", "no key types the character U+0001"},
        {std::string{"\0", 1}, "no key types the character U+0000"},
        {"\xC2\x85", "no key types the character U+0085"},
        {"\xFF", "no key types the bytes 0xFF"},
        {"\xD0", "no key types the bytes 0xD0"},
        {"\xED\xA0\x80", "no key types the bytes 0xED 0xA0 0x80"},
    };
    for (const auto& [bytes, reason] : cases) {
        // The stroke stands between two that can be typed, so the refusal has to pick out the
        // right one, and one bad stroke is enough to refuse the whole plan.
        const std::vector<KeyStroke> strokes{character("a"), character(bytes), character("b")};
        EXPECT_EQ(planStrokes(strokes).reason(), reason);
    }
}

TEST(KeySymbols, ModifiersArePressedInOneOrder) {
    KeyStroke all = character("a");
    all.shift = all.control = all.alt = true;
    // Control, then Alt, then Shift, although the stroke sets its shift flag first.
    EXPECT_EQ(heldModifiers(all), (std::vector<std::uint32_t>{XKB_KEY_Control_L, XKB_KEY_Alt_L, XKB_KEY_Shift_L}));
    KeyStroke controlled = character("a");
    controlled.control = true;
    // The second argument asks for Shift on behalf of a stroke that does not set it itself, and
    // Shift still comes after Control.
    EXPECT_EQ(heldModifiers(controlled, true), (std::vector<std::uint32_t>{XKB_KEY_Control_L, XKB_KEY_Shift_L}));
    EXPECT_EQ(heldModifiers(character("a")), std::vector<std::uint32_t>{});
}

}  // namespace
}  // namespace tav

#endif
