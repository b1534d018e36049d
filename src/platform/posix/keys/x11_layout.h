#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/posix/keys/xkb_keys.h"
#include "platform/posix/session/x11_connection.h"

namespace tav {

// The key that types a keysym on the X display: its keycode, with Shift or without.
struct X11Key {
    xcb_keycode_t code;
    bool shift;
};

// The X display's keyboard as xkbcommon-x11 reads it: where each keysym sits for the current group
// and locked modifiers (Caps Lock, Num Lock), unshifted where it can. Read again once the server
// says the map changed. Every read is bounded by the connection.
class X11Layout {
public:
    explicit X11Layout(X11Connection& connection);
    ~X11Layout();
    X11Layout(const X11Layout&) = delete;
    X11Layout& operator=(const X11Layout&) = delete;

    // The current map, group and locks, read before a batch of keys.
    Status refresh();
    std::optional<X11Key> find(std::uint32_t keysym) const;
    // The keycodes that carry no symbol at all, free to be lent.
    std::vector<xcb_keycode_t> emptyKeycodes() const;

private:
    Status start();
    Status readKeymap();
    void noteEvent(const xcb_generic_event_t& event);
    void index(std::uint32_t lockedMods, std::uint32_t group);

    X11Connection& connection_;
    std::unique_ptr<xkb_context, XkbContextUnref> context_;
    std::unique_ptr<xkb_keymap, XkbKeymapUnref> keymap_;
    std::int32_t device_ = -1;
    std::uint8_t firstXkbEvent_ = 0;
    bool stale_ = true;
    std::optional<std::pair<std::uint32_t, std::uint32_t>> indexedState_;  // locked mods, group
    std::unordered_map<std::uint32_t, X11Key> keys_;
};

}  // namespace tav
