#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

struct xkb_context;
struct xkb_keymap;

namespace tav {

// The key that types a keysym: its xkb keycode (evdev code + 8) and the modifiers of its level.
struct PlacedKey {
    std::uint32_t keycode;
    std::uint32_t modifiers;
};

// A compiled keymap and where each keysym of its first layout sits, unshifted where it can.
class XkbKeys {
public:
    // The user's layout as XKB_DEFAULT_LAYOUT and its siblings name it, else the US layout.
    static std::unique_ptr<XkbKeys> fromNames(std::string& refusal);
    static std::unique_ptr<XkbKeys> fromText(const std::string& text, std::string& refusal);
    ~XkbKeys();
    XkbKeys(const XkbKeys&) = delete;
    XkbKeys& operator=(const XkbKeys&) = delete;

    std::optional<PlacedKey> find(std::uint32_t keysym) const;
    // The mask of a modifier ("Shift", "Control", "Mod1"), 0 when the keymap has none.
    std::uint32_t modifierMask(const char* name) const;
    // The keycodes in the keymap's range that carry no symbol at all, free to be given one.
    std::vector<std::uint32_t> emptyKeycodes() const;
    // The keycode's name in the keymap ("AE01"), empty when it has none.
    std::string keycodeName(std::uint32_t keycode) const;
    std::string text() const;

private:
    XkbKeys(xkb_context* context, xkb_keymap* keymap);
    static std::unique_ptr<XkbKeys> compiled(xkb_context* context, xkb_keymap* keymap);

    xkb_context* context_;
    xkb_keymap* keymap_;
    std::unordered_map<std::uint32_t, PlacedKey> keys_;
};

}  // namespace tav
