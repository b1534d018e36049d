#include "platform/posix/keys/xtest_keyboard.h"

#include <xcb/xtest.h>
#include <xkbcommon/xkbcommon.h>

#include <vector>

#include "platform/posix/keys/key_symbols.h"
#include "platform/posix/keys/stroke_plan.h"

// Keys go straight through XTest rather than through libxdo's typing: libxdo takes back the keycode
// it lends to a missing character right after the key, and at any speed worth having the receiving
// window then reads "é" or "€" as nothing or as a neighbour's character.
namespace tav {

namespace {

// The server is made to answer after this many strokes, so that a display that stops answering
// never has more queued than its socket takes: a write then never waits.
constexpr std::size_t kStrokesBetweenAnswers = 64;

std::string keysymName(std::uint32_t keysym) {
    char name[64] = "";
    xkb_keysym_get_name(keysym, name, sizeof name);
    return name;
}

}  // namespace

XTestKeyboard::XTestKeyboard(std::shared_ptr<X11Connection> connection)
    : connection_{std::move(connection)}, layout_{*connection_} {}

XTestKeyboard::~XTestKeyboard() = default;

Status XTestKeyboard::start() {
    if (const Status alive = connection_->ready(); !alive) return alive;
    bool present = false;
    // The extension's query waits for its answer inside xcb: bounded like any other.
    if (const Status asked = connection_->bounded([&] {
            const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection_->xcb(), &xcb_test_id);
            present = extension && extension->present;
        });
        !asked)
        return asked;
    if (!present) return Status::unavailable("the X display \"" + connection_->name() + "\" has no XTEST extension");
    if (const Status read = layout_.refresh(); !read) return read;
    spares_.emplace(*connection_, layout_.emptyKeycodes());
    return Status::success();
}

Status XTestKeyboard::checkTypable(std::span<const KeyStroke> strokes) {
    if (!started_) started_ = start();
    if (!*started_) return *started_;
    if (const Status alive = connection_->ready(); !alive) return alive;
    return planStrokes(strokes).status();
}

Status XTestKeyboard::send(std::span<const KeyStroke> strokes) {
    if (const Status route = checkTypable({}); !route) return route;
    const Result<std::vector<std::uint32_t>> keysyms = planStrokes(strokes);
    if (!keysyms) return keysyms.status();
    if (const Status read = layout_.refresh(); !read) return read;
    for (std::size_t i = 0; i < strokes.size(); ++i) {
        if (const Status typed = typeStroke(strokes[i], (*keysyms)[i]); !typed) return typed;
        if ((i + 1) % kStrokesBetweenAnswers == 0)
            if (const Status answered = connection_->sync(); !answered) return answered;
    }
    // Returns once the X server has taken every key.
    return connection_->sync();
}

// A key of the layout, unless it is a spare whose symbol a loan has changed since the map was read.
Result<X11Key> XTestKeyboard::keyOf(std::uint32_t keysym) {
    if (const std::optional<X11Key> key = layout_.find(keysym); key && !spares_->holds(key->code)) return *key;
    const Result<xcb_keycode_t> lent = spares_->lend(keysym);
    if (!lent) return Result<X11Key>::failure(lent.status());
    return X11Key{*lent, false};
}

Status XTestKeyboard::typeStroke(const KeyStroke& stroke, std::uint32_t keysym) {
    const Result<X11Key> key = keyOf(keysym);
    if (!key) return key.status();
    std::vector<xcb_keycode_t> held;
    for (const std::uint32_t modifier : heldModifiers(stroke, key->shift)) {
        const std::optional<X11Key> modifierKey = layout_.find(modifier);
        if (!modifierKey)
            return Status::failure("the keyboard map has no " + keysymName(modifier) + " key");
        held.push_back(modifierKey->code);
    }
    for (const xcb_keycode_t code : held) fake(XCB_KEY_PRESS, code);
    fake(XCB_KEY_PRESS, key->code);
    fake(XCB_KEY_RELEASE, key->code);
    for (auto code = held.rbegin(); code != held.rend(); ++code) fake(XCB_KEY_RELEASE, *code);
    return Status::success();
}

void XTestKeyboard::fake(std::uint8_t type, xcb_keycode_t code) {
    connection_->expectNoError(
        xcb_test_fake_input_checked(connection_->xcb(), type, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0),
        std::string{type == XCB_KEY_PRESS ? "the press" : "the release"} + " of keycode " + std::to_string(code));
}

}  // namespace tav
