#include "platform/posix/keys/xtest_keyboard.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/posix/keys/key_symbols.h"
#include "platform/posix/keys/spare_keycodes.h"
#include "platform/posix/keys/stroke_plan.h"
#include "platform/posix/keys/x_display_probe.h"
#include "platform/posix/session/session.h"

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

// Xlib's handlers are the process's: a protocol error would end it, and so would a lost connection
// after the I/O error handler. While keys are typed they are kept for the refusal instead.
int protocolErrorCode = 0;
extern "C" int keepProtocolError(Display*, XErrorEvent* error) {
    if (protocolErrorCode == 0) protocolErrorCode = error->error_code;
    return 0;
}
extern "C" int quietIoError(Display*) { return 0; }
extern "C" void markLost(Display*, void* lost) { *static_cast<bool*>(lost) = true; }

class ProtocolErrorTrap {
public:
    ProtocolErrorTrap() : previous_{XSetErrorHandler(&keepProtocolError)} { protocolErrorCode = 0; }
    ~ProtocolErrorTrap() { XSetErrorHandler(previous_); }
    ProtocolErrorTrap(const ProtocolErrorTrap&) = delete;
    ProtocolErrorTrap& operator=(const ProtocolErrorTrap&) = delete;

    // Only after XSync: errors come with the server's answers.
    int code() const { return protocolErrorCode; }

private:
    XErrorHandler previous_;
};

}  // namespace

struct XTestKeyboard::Connection {
    std::string name;
    DisplayPtr display;
    std::optional<SpareKeycodes> spares;  // destroyed before the display it uses
    Status refusal = Status::success();
    bool lost = false;

    Connection() : name{Session::current().x11Display} {
        if (name.empty()) {
            refusal = Status::failure("there is no X display (DISPLAY is not set)");
            return;
        }
        if (const Status answers = probeXDisplay(name); !answers) {
            refusal = answers;
            return;
        }
        display.reset(XOpenDisplay(name.c_str()));
        if (!display) {
            refusal = Status::failure("cannot open the X display \"" + name + "\"");
            return;
        }
        XSetIOErrorHandler(&quietIoError);
        XSetIOErrorExitHandler(display.get(), &markLost, &lost);
        int event = 0, error = 0, major = 0, minor = 0;
        if (!XTestQueryExtension(display.get(), &event, &error, &major, &minor)) {
            refusal = Status::failure("the X display \"" + name + "\" has no XTEST extension");
            display.reset();
            return;
        }
        spares.emplace(display.get());
    }

    // Once the connection is lost, every later batch is refused with that reason.
    const Status& health() {
        if (lost && refusal) refusal = Status::failure("the connection to the X display \"" + name + "\" was lost");
        return refusal;
    }

    Status keyOf(KeySym keysym, const KeyMap& map, PlacedKey& key) {
        if (const auto found = map.find(keysym); found != map.end()) {
            key = found->second;
            return Status::success();
        }
        const Result<KeyCode> lent = spares->lend(keysym);
        if (!lent) return lent.status();
        key = PlacedKey{*lent, false};
        return Status::success();
    }

    Status typeStroke(const KeyStroke& stroke, KeySym keysym, const KeyMap& map) {
        PlacedKey key{};
        if (const Status found = keyOf(keysym, map, key); !found) return found;
        std::vector<KeyCode> held;
        for (const std::uint32_t modifier : heldModifiers(stroke, key.shift)) {
            const KeyCode code = XKeysymToKeycode(display.get(), modifier);
            if (code == 0) return Status::failure(std::string{"the keyboard map has no "} + XKeysymToString(modifier) + " key");
            held.push_back(code);
        }
        for (const KeyCode code : held) XTestFakeKeyEvent(display.get(), code, True, CurrentTime);
        XTestFakeKeyEvent(display.get(), key.code, True, CurrentTime);
        XTestFakeKeyEvent(display.get(), key.code, False, CurrentTime);
        for (auto code = held.rbegin(); code != held.rend(); ++code) XTestFakeKeyEvent(display.get(), *code, False, CurrentTime);
        return Status::success();
    }
};

XTestKeyboard::XTestKeyboard() : connection_{std::make_unique<Connection>()} {}

XTestKeyboard::~XTestKeyboard() = default;

Status XTestKeyboard::checkTypable(std::span<const KeyStroke> strokes) {
    if (const Status& alive = connection_->health(); !alive) return alive;
    return planStrokes(strokes).status();
}

Status XTestKeyboard::send(std::span<const KeyStroke> strokes) {
    if (const Status& alive = connection_->health(); !alive) return alive;
    const Result<std::vector<std::uint32_t>> keysyms = planStrokes(strokes);
    if (!keysyms) return keysyms.status();
    Display* display = connection_->display.get();
    const ProtocolErrorTrap trap;
    drainEvents(display);
    const KeyMap map = readKeyMap(display);
    Status sent = Status::success();
    for (std::size_t i = 0; i < strokes.size() && sent && !connection_->lost; ++i)
        sent = connection_->typeStroke(strokes[i], (*keysyms)[i], map);
    // Returns once the X server has taken every key.
    XSync(display, False);
    if (const Status& alive = connection_->health(); !alive) return alive;
    if (trap.code() != 0) {
        char text[128] = "";
        XGetErrorText(display, trap.code(), text, sizeof text);
        return Status::failure(std::string{"the X server refused a key: "} + text);
    }
    return sent;
}

std::uint64_t XTestKeyboard::keymapChanges() const { return connection_->spares ? connection_->spares->changes() : 0; }

}  // namespace tav
