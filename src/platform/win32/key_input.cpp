/*
 * Turns key strokes into the list of INPUT events that type them, and sends nothing itself. Each
 * stroke stands alone: its modifiers go down, the key is pressed and released, and the modifiers
 * come up in reverse order. A character goes through the keyboard layout when that has a key for
 * it and as Unicode units otherwise; other keys come from the table or from their function key
 * number.
 */
#include "platform/win32/key_input.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/win32/ansi_text.h"

namespace tav::win32 {

namespace {

// `extended` tells apart keys that share a scan code, such as Home and the 7 of the numeric
// keypad.
struct NamedKey {
    Key key;
    WORD virtualKey;
    bool extended;
};

// Enter without the extended flag is the main key; with it, it would be the keypad's.
constexpr std::array kNamedKeys{
    NamedKey{Key::Backspace, VK_BACK, false},    NamedKey{Key::Break, VK_CANCEL, true},
    NamedKey{Key::CapsLock, VK_CAPITAL, false},  NamedKey{Key::Delete, VK_DELETE, true},
    NamedKey{Key::Down, VK_DOWN, true},          NamedKey{Key::End, VK_END, true},
    NamedKey{Key::Enter, VK_RETURN, false},      NamedKey{Key::Escape, VK_ESCAPE, false},
    NamedKey{Key::Help, VK_HELP, false},         NamedKey{Key::Home, VK_HOME, true},
    NamedKey{Key::Insert, VK_INSERT, true},      NamedKey{Key::Left, VK_LEFT, true},
    NamedKey{Key::NumLock, VK_NUMLOCK, true},    NamedKey{Key::PageDown, VK_NEXT, true},
    NamedKey{Key::PageUp, VK_PRIOR, true},       NamedKey{Key::PrintScreen, VK_SNAPSHOT, true},
    NamedKey{Key::Right, VK_RIGHT, true},        NamedKey{Key::ScrollLock, VK_SCROLL, false},
    NamedKey{Key::Tab, VK_TAB, false},           NamedKey{Key::Up, VK_UP, true},
    NamedKey{Key::Add, VK_ADD, false},           NamedKey{Key::Subtract, VK_SUBTRACT, false},
    NamedKey{Key::Multiply, VK_MULTIPLY, false}, NamedKey{Key::Divide, VK_DIVIDE, true},
};

// VkKeyScan's shift state bits.
constexpr int kShiftState = 1;
constexpr int kControlState = 2;
constexpr int kAltState = 4;

struct Modifiers {
    bool shift = false;
    bool control = false;
    bool alt = false;
};

INPUT keyEvent(WORD virtualKey, bool extended, bool release) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    // Filled in for programs that read scan codes; without KEYEVENTF_SCANCODE the virtual key
    // still decides which key it is.
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = (extended ? KEYEVENTF_EXTENDEDKEY : 0) | (release ? KEYEVENTF_KEYUP : 0);
    return input;
}

INPUT unicodeEvent(wchar_t unit, bool release) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    // With KEYEVENTF_UNICODE, wScan carries a UTF-16 unit and wVk must stay 0.
    input.ki.wScan = unit;
    input.ki.dwFlags = KEYEVENTF_UNICODE | (release ? KEYEVENTF_KEYUP : 0);
    return input;
}

void pressAndRelease(std::vector<INPUT>& inputs, WORD virtualKey, bool extended) {
    inputs.push_back(keyEvent(virtualKey, extended, false));
    inputs.push_back(keyEvent(virtualKey, extended, true));
}

// Holds the modifiers around the key events that `typeKey` adds.
template <typename TypeKey>
void withModifiers(std::vector<INPUT>& inputs, Modifiers held, TypeKey typeKey) {
    // With Shift and Control held the order is Shift down, Control down, the key's events, Control
    // up, Shift up.
    const std::array<std::pair<bool, WORD>, 3> modifiers{
        {{held.shift, VK_SHIFT}, {held.control, VK_CONTROL}, {held.alt, VK_MENU}}};
    for (const auto& [down, key] : modifiers)
        if (down) inputs.push_back(keyEvent(key, false, false));
    typeKey();
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it)
        if (it->first) inputs.push_back(keyEvent(it->second, false, true));
}

void addCharacter(std::vector<INPUT>& inputs, const KeyStroke& stroke, Modifiers held) {
    // VkKeyScanA takes a single char, so a character of several bytes goes straight to the Unicode
    // events.
    if (stroke.character.size() == 1) {
        const SHORT scan = VkKeyScanA(stroke.character[0]);
        // -1 means the current layout has no key for the character.
        if (scan != -1) {
            // On a US layout "A" scans as 0x0141: the high byte 1 asks for Shift, the low byte
            // 0x41 is the key.
            const int state = HIBYTE(scan);
            // The stroke's modifiers are added to those the layout needs. An AltGr character has
            // state 6, so Control and Alt are both held.
            const Modifiers layout{held.shift || (state & kShiftState), held.control || (state & kControlState),
                                   held.alt || (state & kAltState)};
            withModifiers(inputs, layout, [&] { pressAndRelease(inputs, LOBYTE(scan), false); });
            return;
        }
    }
    withModifiers(inputs, held, [&] {
        // Each UTF-16 unit is pressed and released before the next, with the stroke's own
        // modifiers held around them all.
        for (const wchar_t unit : wideFromAnsi(stroke.character)) {
            inputs.push_back(unicodeEvent(unit, false));
            inputs.push_back(unicodeEvent(unit, true));
        }
    });
}

void addNamedKey(std::vector<INPUT>& inputs, const KeyStroke& stroke, Modifiers held) {
    // Relies on F1 to F16 following one another in Key as their VK codes do: F5 becomes VK_F1 + 4.
    const bool isFunctionKey = stroke.key >= Key::F1 && stroke.key <= Key::F16;
    NamedKey named{stroke.key, 0, false};
    if (isFunctionKey)
        named.virtualKey = static_cast<WORD>(VK_F1 + (static_cast<int>(stroke.key) - static_cast<int>(Key::F1)));
    for (const NamedKey& candidate : kNamedKeys)
        if (candidate.key == stroke.key) named = candidate;
    withModifiers(inputs, held, [&] { pressAndRelease(inputs, named.virtualKey, named.extended); });
}

}  // namespace

std::vector<INPUT> inputsForStrokes(std::span<const KeyStroke> strokes) {
    std::vector<INPUT> inputs;
    for (const KeyStroke& stroke : strokes) {
        const Modifiers held{stroke.shift, stroke.control, stroke.alt};
        // Only Key::Character takes its meaning from stroke.character; for other keys that text is
        // not read.
        if (stroke.key == Key::Character) addCharacter(inputs, stroke, held);
        else addNamedKey(inputs, stroke, held);
    }
    return inputs;
}

}  // namespace tav::win32
