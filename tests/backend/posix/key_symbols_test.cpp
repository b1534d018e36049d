#include "platform/posix/key_symbols.h"

#include <gtest/gtest.h>
// After gtest, whose own names X11/X.h would shadow with macros.
#include <X11/keysym.h>

#include <optional>
#include <string>
#include <vector>

namespace tav {
namespace {

KeyStroke character(std::string bytes) { return {Key::Character, std::move(bytes)}; }

TEST(KeySymbols, CharactersTypeTheirOwnKeysym) {
    const std::vector<std::pair<std::string, std::optional<unsigned long>>> cases{
        {"a", XK_a},
        {"~", XK_asciitilde},
        {" ", XK_space},
        {"\xC3\xA9", XK_eacute},           // é: Latin-1 keysyms are the code points
        {"\xC3\xBF", XK_ydiaeresis},
        {"\xE2\x82\xAC", 0x10020AC},       // €: the Unicode keysym
        {"\xF0\x9F\x98\x80", 0x101F600},
        {"\t", XK_Tab},
        {"\n", XK_Return},
        {"\r", XK_Return},
        {"\x1B", XK_Escape},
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
    const std::vector<std::pair<Key, unsigned long>> cases{
        {Key::Enter, XK_Return},     {Key::Tab, XK_Tab},           {Key::Escape, XK_Escape},
        {Key::Backspace, XK_BackSpace}, {Key::Break, XK_Pause},   {Key::PageUp, XK_Prior},
        {Key::PageDown, XK_Next},    {Key::PrintScreen, XK_Print}, {Key::CapsLock, XK_Caps_Lock},
        {Key::F1, XK_F1},            {Key::F12, XK_F12},           {Key::F16, XK_F16},
        {Key::Add, XK_KP_Add},       {Key::Divide, XK_KP_Divide},  {Key::Help, XK_Help},
    };
    for (const auto& [key, keysym] : cases) EXPECT_EQ(keysymOf({key, ""}), keysym) << static_cast<int>(key);
}

}  // namespace
}  // namespace tav
