#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/status.h"

struct xkb_context;
struct xkb_keymap;

namespace tav {

// The key that types a keysym: its xkb keycode (evdev code + 8) and the modifiers of its level.
struct PlacedKey {
    std::uint32_t keycode;
    std::uint32_t modifiers;
};

// The highest keycode that every client of a compositor can see: X clients of Xwayland see none
// beyond it.
inline constexpr std::uint32_t kHighestSharedKeycode = 255;

struct XkbContextUnref {
    void operator()(xkb_context* context) const;
};
struct XkbKeymapUnref {
    void operator()(xkb_keymap* keymap) const;
};

// A compiled keymap and where each keysym of its first layout sits, unshifted where it can, on the
// keycodes that every client can see.
class XkbKeys {
public:
    // The user's layout as XKB_DEFAULT_LAYOUT and its siblings name it, else the US layout.
    static Result<std::unique_ptr<XkbKeys>> fromNames();
    static Result<std::unique_ptr<XkbKeys>> fromText(const std::string& text);

    std::optional<PlacedKey> find(std::uint32_t keysym) const;
    // The mask of a modifier ("Shift", "Control", "Mod1"), 0 when the keymap has none.
    std::uint32_t modifierMask(const char* name) const;
    // The keycodes that every client can see and that carry no symbol at all, free to be given one.
    std::vector<std::uint32_t> emptyKeycodes() const;
    // The keycode's name in the keymap ("AE01"), empty when it has none.
    std::string keycodeName(std::uint32_t keycode) const;
    std::string text() const;

private:
    using ContextPtr = std::unique_ptr<xkb_context, XkbContextUnref>;
    using KeymapPtr = std::unique_ptr<xkb_keymap, XkbKeymapUnref>;
    XkbKeys(ContextPtr context, KeymapPtr keymap);
    static Result<std::unique_ptr<XkbKeys>> compiled(ContextPtr context, KeymapPtr keymap, const char* what);

    ContextPtr context_;
    KeymapPtr keymap_;
    std::unordered_map<std::uint32_t, PlacedKey> keys_;
};

}  // namespace tav
