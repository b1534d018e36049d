#include "platform/posix/keys/xtest_keyboard.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdlib>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/posix/keys/key_symbols.h"
#include "platform/posix/keys/spare_keycodes.h"

// Xlib's Status macro would hide ours.
#undef Status

// Keys go straight through XTest rather than through libxdo's typing: libxdo takes back the keycode
// it lends to a missing character right after the key, and at any speed worth having the receiving
// window then reads "é" or "€" as nothing or as a neighbour's character.
namespace tav {

namespace {

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

struct PlacedKey {
    KeyCode code;
    bool shift;
};
using KeyMap = std::unordered_map<KeySym, PlacedKey>;

std::string_view environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Where each keysym sits for the current group and locked modifiers (Caps Lock, Num Lock): the
// keycode that types it, unshifted where it can. A key listed by a character's Unicode keysym is
// found under the keysym that the character is typed as.
KeyMap readKeyMap(Display* display) {
    XkbStateRec state{};
    XkbGetState(display, XkbUseCoreKbd, &state);
    int first = 0;
    int last = 0;
    XDisplayKeycodes(display, &first, &last);
    KeyMap map;
    for (const bool shift : {false, true}) {
        const unsigned int modifiers = XkbBuildCoreState(state.locked_mods | (shift ? ShiftMask : 0), state.group);
        for (int code = first; code <= last; ++code) {
            KeySym keysym = NoSymbol;
            unsigned int consumed = 0;
            if (XkbLookupKeySym(display, static_cast<KeyCode>(code), modifiers, &consumed, &keysym) && keysym != NoSymbol)
                map.try_emplace(canonicalKeysym(static_cast<std::uint32_t>(keysym)), PlacedKey{static_cast<KeyCode>(code), shift});
        }
    }
    return map;
}

// Lets Xlib see map changes of other clients before the map is read again.
void drainEvents(Display* display) {
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MappingNotify) XRefreshKeyboardMapping(&event.xmapping);
    }
}

}  // namespace

struct XTestKeyboard::Connection {
    DisplayPtr display;
    std::optional<SpareKeycodes> spares;  // destroyed before the display it uses
    std::string refusal;

    Connection() {
        const std::string name{environment("DISPLAY")};
        if (name.empty()) {
            refusal = "there is no X display (DISPLAY is not set)";
            return;
        }
        display.reset(XOpenDisplay(nullptr));
        if (!display) {
            refusal = "cannot open the X display \"" + name + "\"";
            return;
        }
        int event = 0, error = 0, major = 0, minor = 0;
        if (!XTestQueryExtension(display.get(), &event, &error, &major, &minor)) {
            refusal = "the X display \"" + name + "\" has no XTEST extension";
            display.reset();
            return;
        }
        spares.emplace(display.get());
    }

    Status typeStroke(const KeyStroke& stroke, KeySym keysym, const KeyMap& map) {
        std::optional<PlacedKey> key;
        if (const auto found = map.find(keysym); found != map.end()) key = found->second;
        else if (const auto lent = spares->lend(keysym)) key = PlacedKey{*lent, false};
        if (!key) return Status::failure("the keyboard map has no key and no spare keycode for keysym " + std::to_string(keysym));

        std::vector<KeyCode> held;
        for (const auto& [wanted, modifier] : {std::pair{stroke.control, XK_Control_L},
                                               std::pair{stroke.alt, XK_Alt_L},
                                               std::pair{stroke.shift || key->shift, XK_Shift_L}}) {
            if (!wanted) continue;
            const KeyCode code = XKeysymToKeycode(display.get(), modifier);
            if (code == 0) return Status::failure(std::string{"the keyboard map has no "} + XKeysymToString(modifier) + " key");
            held.push_back(code);
        }
        for (const KeyCode code : held) XTestFakeKeyEvent(display.get(), code, True, CurrentTime);
        XTestFakeKeyEvent(display.get(), key->code, True, CurrentTime);
        XTestFakeKeyEvent(display.get(), key->code, False, CurrentTime);
        for (auto code = held.rbegin(); code != held.rend(); ++code) XTestFakeKeyEvent(display.get(), *code, False, CurrentTime);
        return Status::success();
    }
};

XTestKeyboard::XTestKeyboard() : connection_{std::make_unique<Connection>()} {}

XTestKeyboard::~XTestKeyboard() = default;

Status XTestKeyboard::send(std::span<const KeyStroke> strokes) {
    if (!connection_->display) return Status::failure(connection_->refusal);
    // Read every stroke first, so a sequence that cannot be typed types nothing.
    std::vector<KeySym> keysyms;
    keysyms.reserve(strokes.size());
    for (const KeyStroke& stroke : strokes) {
        const std::optional<std::uint32_t> keysym = keysymOf(stroke);
        if (!keysym) return Status::failure("no key types the bytes " + describeBytes(stroke.character));
        keysyms.push_back(*keysym);
    }
    Display* display = connection_->display.get();
    drainEvents(display);
    const KeyMap map = readKeyMap(display);
    Status sent = Status::success();
    for (std::size_t i = 0; i < strokes.size() && sent; ++i) sent = connection_->typeStroke(strokes[i], keysyms[i], map);
    // Returns once the X server has taken every key.
    XSync(display, False);
    return sent;
}

Status XTestKeyboard::checkTypable(std::span<const KeyStroke>) {
    if (!connection_->display) return Status::failure(connection_->refusal);
    return Status::success();
}

std::uint64_t XTestKeyboard::keymapChanges() const { return connection_->spares ? connection_->spares->changes() : 0; }

}  // namespace tav
