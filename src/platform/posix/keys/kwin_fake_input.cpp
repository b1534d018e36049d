/*
 * Types strokes by sending KWin key presses and releases, in two passes. The first, plan(), turns
 * the whole batch into keycodes and the modifiers to hold; send() emits keys only when that has
 * worked, so a stroke that cannot be typed stops the batch before its first key. The check for
 * typability is the first pass alone. Both need the keymap and the bound input that start() sets
 * up, which is why create() hands out the object only after start() has succeeded.
 */
#include "platform/posix/keys/kwin_fake_input.h"

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <utility>
#include <vector>

#include "fake-input-client-protocol.h"
#include "platform/posix/keys/seat_keymap.h"
#include "platform/posix/keys/stroke_plan.h"

namespace tav {

namespace {

constexpr std::size_t kStrokesPerRoundTrip = 64;
constexpr const char* kRoute = "KWin's fake input";

}  // namespace

void FakeInputDestroyer::operator()(org_kde_kwin_fake_input* input) const {
    // Frees the client's side of the object; no request goes to the compositor.
    wl_proxy_destroy(reinterpret_cast<wl_proxy*>(input));
}

std::unique_ptr<KeyRoute> KwinFakeInput::create(std::shared_ptr<WaylandConnection> connection) {
    // The constructor is private, so std::make_unique cannot reach it.
    std::unique_ptr<KwinFakeInput> input{new KwinFakeInput{std::move(connection)}};
    if (const Status started = input->start(); !started) return std::make_unique<RefusingRoute>(started.reason());
    return input;
}

KwinFakeInput::KwinFakeInput(std::shared_ptr<WaylandConnection> connection) : connection_{std::move(connection)} {}

KwinFakeInput::~KwinFakeInput() {
    // Null when start() failed before it bound the input; there is nothing to let go then.
    if (!input_) return;
    input_.reset();
    wl_display_flush(connection_->display());
}

Status KwinFakeInput::start() {
    Result<std::unique_ptr<XkbKeys>> keys = readSeatKeymap(*connection_);
    if (!keys) return keys.status();
    keys_ = std::move(keys).value();

    input_.reset(reinterpret_cast<org_kde_kwin_fake_input*>(connection_->bind(org_kde_kwin_fake_input_interface, 4)));
    // The object may have a lower version than the one asked for, and a request that its version
    // lacks is a protocol error, which ends the whole connection.
    if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(input_.get())) < ORG_KDE_KWIN_FAKE_INPUT_KEYBOARD_KEY_SINCE_VERSION)
        return Status::failure("KWin's fake input is too old to type keys (version 4 is needed)");
    // Has to come before the first key, as KWin expects a client to introduce itself. The request
    // has no reply, so the round trip is what shows that it has been handled.
    org_kde_kwin_fake_input_authenticate(input_.get(), "Tavrolin", "types the keystroke commands of its launch list");
    return connection_->roundTrip();
}

// The modifier keys to hold for a stroke on its key: the stroke's own, then the one of a third level.
Status KwinFakeInput::holdFor(const KeyStroke& stroke, const PlacedKey& key, std::vector<std::uint32_t>& held) const {
    const std::uint32_t shift = keys_->modifierMask(XKB_MOD_NAME_SHIFT);
    const std::uint32_t level3 = keys_->modifierMask("Mod5");
    // With Shift as 0x01 and Mod5 as 0x80, a key that needs 0x81 passes and one that needs 0x08 is
    // refused.
    if (key.modifiers & ~(shift | level3))
        return Status::failure("KWin's keymap puts a character behind a modifier that cannot be pressed");
    std::vector<std::uint32_t> keysyms = heldModifiers(stroke, (key.modifiers & shift) != 0);
    if (key.modifiers & level3) keysyms.push_back(XKB_KEY_ISO_Level3_Shift);
    for (const std::uint32_t keysym : keysyms) {
        // Modifiers are pressed as keys too, so the keymap must have a key for each of them.
        const std::optional<PlacedKey> modifier = keys_->find(keysym);
        if (!modifier) return Status::failure("KWin's keymap has no key for the modifier keysym " + std::to_string(keysym));
        held.push_back(modifier->keycode);
    }
    return Status::success();
}

void KwinFakeInput::key(std::uint32_t keycode, bool pressed) {
    // Fake keys are evdev codes, 8 below the xkb keycodes of the keymap.
    org_kde_kwin_fake_input_keyboard_key(input_.get(), keycode - 8,
                                         pressed ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
}

Result<std::vector<KwinFakeInput::Planned>> KwinFakeInput::plan(std::span<const KeyStroke> strokes) const {
    using Plan = Result<std::vector<Planned>>;
    if (const Status& alive = connection_->health(); !alive) return Plan::failure(alive);
    const Result<std::vector<std::uint32_t>> keysyms = planStrokes(strokes, {keys_.get(), kRoute});
    if (!keysyms) return Plan::failure(keysyms.status());
    std::vector<Planned> planned;
    planned.reserve(strokes.size());
    for (std::size_t i = 0; i < strokes.size(); ++i) {
        // Dereferenced without a check: this relies on planStrokes giving one keysym per stroke,
        // in their order, each of them on a key of keys_.
        const PlacedKey key = *keys_->find((*keysyms)[i]);
        Planned stroke{key.keycode, {}};
        if (const Status held = holdFor(strokes[i], key, stroke.held); !held) return Plan::failure(held);
        planned.push_back(std::move(stroke));
    }
    return planned;
}

Status KwinFakeInput::checkTypable(std::span<const KeyStroke> strokes) { return plan(strokes).status(); }

Status KwinFakeInput::send(std::span<const KeyStroke> strokes) {
    const Result<std::vector<Planned>> planned = plan(strokes);
    if (!planned) return planned.status();
    for (std::size_t i = 0; i < planned->size(); ++i) {
        const Planned& stroke = (*planned)[i];
        // Modifiers go down in order and come up in reverse, around the key: Ctrl, Shift, key,
        // then key, Shift, Ctrl. No modifier stays held for the next stroke.
        for (const std::uint32_t modifier : stroke.held) key(modifier, true);
        key(stroke.keycode, true);
        key(stroke.keycode, false);
        for (auto modifier = stroke.held.rbegin(); modifier != stroke.held.rend(); ++modifier) key(*modifier, false);
        // A batch of 130 strokes waits after the 64th and the 128th and once more at the end. A
        // failure here leaves the strokes before it typed.
        if ((i + 1) % kStrokesPerRoundTrip == 0)
            if (const Status taken = connection_->roundTrip(); !taken) return taken;
    }
    // Requests are buffered, so without this wait the last strokes might not have reached KWin on
    // return.
    return connection_->roundTrip();
}

}  // namespace tav
