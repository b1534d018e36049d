/*
 * Keeps a table from keysym to the keycode and Shift state that type it on an X display. refresh()
 * drives everything: it connects to XKB on first use, passes waiting events to noteEvent(),
 * rereads the keymap if it is marked stale, and rebuilds the table when the locked modifiers or
 * the group differ from those last indexed. find() and emptyKeycodes() ask the server nothing and
 * answer from what the last refresh() left, so call it before them.
 */
#include "platform/posix/keys/x11_layout.h"

// xcb's XKB header names a field "explicit", which C++ keeps for itself.
#define explicit explicit_field
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include "platform/posix/keys/key_symbols.h"

namespace tav {

namespace {

struct StateUnref {
    void operator()(xkb_state* state) const { xkb_state_unref(state); }
};

// Passed both as the events to change and as those to select in full, so the selection of other
// XKB events stays as it was.
constexpr std::uint16_t kMapEvents = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;

}  // namespace

X11Layout::X11Layout(X11Connection& connection) : connection_{connection} {}
X11Layout::~X11Layout() = default;

Status X11Layout::start() {
    context_.reset(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
    if (!context_) return Status::unavailable("libxkbcommon cannot start");
    int set = 0;
    std::uint8_t firstEvent = 0;
    if (const Status called = connection_.bounded([&] {
            set = xkb_x11_setup_xkb_extension(connection_.xcb(), XKB_X11_MIN_MAJOR_XKB_VERSION,
                                              XKB_X11_MIN_MINOR_XKB_VERSION, XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS,
                                              nullptr, nullptr, &firstEvent, nullptr);
            // Asked inside the same bounded call, because this too waits for an answer from the
            // server. It gives -1 on failure, which the check below catches.
            if (set) device_ = xkb_x11_get_core_keyboard_device_id(connection_.xcb());
        });
        !called)
        return called;
    if (!set || device_ < 0)
        return Status::unavailable("the X display \"" + connection_.name() + "\" has no XKB keyboard");
    firstXkbEvent_ = firstEvent;
    // A layout switched by another client is read again before the next keys.
    connection_.expectNoError(xcb_xkb_select_events_checked(connection_.xcb(), static_cast<xcb_xkb_device_spec_t>(device_),
                                                            kMapEvents, 0, kMapEvents, 0xFFFF, 0xFFFF, nullptr),
                              "the keyboard's map events");
    return connection_.sync();
}

void X11Layout::noteEvent(const xcb_generic_event_t& event) {
    // The top bit marks an event that a client sent by request; without the mask, 0x80 + 34 would
    // not compare equal to XCB_MAPPING_NOTIFY (34).
    const std::uint8_t type = event.response_type & 0x7F;
    if (type == XCB_MAPPING_NOTIFY) stale_ = true;
    // All XKB events share one type, which the server assigns at run time. The test for 0 keeps an
    // error, whose type is 0, from matching before that type is known.
    if (type == firstXkbEvent_ && firstXkbEvent_ != 0) {
        // The second byte of an XKB event holds its kind, which the generic struct calls pad0.
        const std::uint8_t xkbType = event.pad0;
        if (xkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY || xkbType == XCB_XKB_MAP_NOTIFY) stale_ = true;
    }
}

Status X11Layout::readKeymap() {
    xkb_keymap* read = nullptr;
    if (const Status called = connection_.bounded([&] {
            read = xkb_x11_keymap_new_from_device(context_.get(), connection_.xcb(), device_, XKB_KEYMAP_COMPILE_NO_FLAGS);
        });
        !called) {
        // The bounded call can fail although a keymap was made. Nothing owns it yet, so it is
        // released here; stale_ stays set and the next refresh() reads again.
        if (read) xkb_keymap_unref(read);
        return called;
    }
    if (!read) return Status::unavailable("libxkbcommon cannot read the keyboard map of the X display \"" + connection_.name() + "\"");
    keymap_.reset(read);
    // The table describes the old map. Clearing this makes refresh() rebuild it even if locks and
    // group are unchanged.
    indexedState_.reset();
    stale_ = false;
    return Status::success();
}

Status X11Layout::refresh() {
    if (!context_)
        if (const Status started = start(); !started) {
            // A context that is set means start() succeeded, so a failed start drops it and the
            // next refresh() tries again.
            context_.reset();
            return started;
        }
    // Events come before the stale check, so a map change already queued takes effect in this
    // call.
    connection_.takeEvents([this](const xcb_generic_event_t& event) { noteEvent(event); });
    if (stale_)
        if (const Status read = readKeymap(); !read) return read;
    const auto asked = xcb_xkb_get_state(connection_.xcb(), static_cast<xcb_xkb_device_spec_t>(device_));
    const auto state = connection_.reply<xcb_xkb_get_state_reply_t>(asked.sequence, "the keyboard's state");
    if (!state) return state.status();
    const std::pair<std::uint32_t, std::uint32_t> current{(*state)->lockedMods, (*state)->lockedGroup};
    // Pressing Caps Lock, for example, turns {0, 0} into {2, 0} and causes a rebuild without
    // rereading the map.
    if (indexedState_ != current) index(current.first, current.second);
    return Status::success();
}

// What each keycode types with the locks and group, without Shift and then with it.
void X11Layout::index(std::uint32_t lockedMods, std::uint32_t group) {
    keys_.clear();
    indexedState_ = std::pair{lockedMods, group};
    const std::unique_ptr<xkb_state, StateUnref> state{xkb_state_new(keymap_.get())};
    if (!state) return;
    const xkb_mod_index_t shiftIndex = xkb_keymap_mod_get_index(keymap_.get(), XKB_MOD_NAME_SHIFT);
    const xkb_mod_mask_t shiftMask = shiftIndex == XKB_MOD_INVALID ? 0 : 1u << shiftIndex;
    const xkb_keycode_t first = xkb_keymap_min_keycode(keymap_.get());
    // X keycodes fit in eight bits, so the cast to xcb_keycode_t below loses nothing.
    const xkb_keycode_t last = std::min<xkb_keycode_t>(xkb_keymap_max_keycode(keymap_.get()), 255);
    // The pass without Shift runs first and try_emplace keeps the first entry, so an unshifted key
    // wins, then the lowest keycode. On a US layout without locks, key 38 gives "a" as {38, false}
    // and "A" as {38, true}.
    for (const bool shift : {false, true}) {
        xkb_state_update_mask(state.get(), shift ? shiftMask : 0, 0, lockedMods, 0, 0, group);
        for (xkb_keycode_t code = first; code <= last; ++code) {
            const xkb_keysym_t keysym = xkb_state_key_get_one_sym(state.get(), code);
            if (keysym != XKB_KEY_NoSymbol)
                keys_.try_emplace(canonicalKeysym(keysym), X11Key{static_cast<xcb_keycode_t>(code), shift});
        }
    }
}

// The table is keyed by canonicalKeysym(), so a keysym in another form is not found.
std::optional<X11Key> X11Layout::find(std::uint32_t keysym) const {
    if (const auto found = keys_.find(keysym); found != keys_.end()) return found->second;
    return std::nullopt;
}

std::vector<xcb_keycode_t> X11Layout::emptyKeycodes() const {
    std::vector<xcb_keycode_t> codes;
    if (!keymap_) return codes;
    const xkb_keycode_t last = std::min<xkb_keycode_t>(xkb_keymap_max_keycode(keymap_.get()), 255);
    for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap_.get()); code <= last; ++code)
        if (xkb_keymap_num_layouts_for_key(keymap_.get(), code) == 0) codes.push_back(static_cast<xcb_keycode_t>(code));
    return codes;
}

}  // namespace tav
