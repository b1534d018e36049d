#include "platform/posix/keys/kwin_fake_input.h"

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <utility>
#include <vector>

#include "fake-input-client-protocol.h"
#include "platform/posix/keys/key_symbols.h"
#include "platform/posix/keys/seat_keymap.h"

namespace tav {

namespace {

constexpr std::size_t kStrokesPerRoundTrip = 64;

// The key that sets each modifier a level or a stroke needs, by the keysym that layouts give it.
constexpr std::pair<const char*, std::uint32_t> kModifierKeys[] = {
    {XKB_MOD_NAME_SHIFT, XKB_KEY_Shift_L}, {XKB_MOD_NAME_CTRL, XKB_KEY_Control_L},
    {XKB_MOD_NAME_ALT, XKB_KEY_Alt_L},     {"Mod5", XKB_KEY_ISO_Level3_Shift},
};

}  // namespace

std::unique_ptr<KeyRoute> KwinFakeInput::create(std::unique_ptr<WaylandConnection> connection) {
    std::unique_ptr<KwinFakeInput> input{new KwinFakeInput{std::move(connection)}};
    if (const Status started = input->start(); !started) return std::make_unique<RefusingRoute>(started.reason());
    return input;
}

KwinFakeInput::KwinFakeInput(std::unique_ptr<WaylandConnection> connection) : connection_{std::move(connection)} {}

KwinFakeInput::~KwinFakeInput() {
    if (!input_) return;
    wl_proxy_destroy(reinterpret_cast<wl_proxy*>(input_));
    wl_display_flush(connection_->display());
}

Status KwinFakeInput::start() {
    std::string refusal;
    keys_ = readSeatKeymap(*connection_, refusal);
    if (!keys_) return Status::failure(refusal);

    input_ = reinterpret_cast<org_kde_kwin_fake_input*>(connection_->bind(org_kde_kwin_fake_input_interface, 4));
    if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(input_)) < ORG_KDE_KWIN_FAKE_INPUT_KEYBOARD_KEY_SINCE_VERSION)
        return Status::failure("KWin's fake input is too old to type keys (version 4 is needed)");
    org_kde_kwin_fake_input_authenticate(input_, "Tavrolin", "types the keystroke commands of its launch list");
    return connection_->roundTrip();
}

Status KwinFakeInput::holdFor(std::uint32_t modifiers, std::vector<std::uint32_t>& held) const {
    for (const auto& [name, keysym] : kModifierKeys) {
        const std::uint32_t mask = keys_->modifierMask(name);
        if (!(modifiers & mask)) continue;
        const std::optional<PlacedKey> key = keys_->find(keysym);
        if (!key) return Status::failure(std::string{"KWin's keymap has no key for the modifier "} + name);
        held.push_back(key->keycode);
        modifiers &= ~mask;
    }
    if (modifiers != 0) return Status::failure("KWin's keymap puts a character behind a modifier that cannot be pressed");
    return Status::success();
}

void KwinFakeInput::key(std::uint32_t keycode, bool pressed) {
    // Fake keys are evdev codes, 8 below the xkb keycodes of the keymap.
    org_kde_kwin_fake_input_keyboard_key(input_, keycode - 8, pressed ? WL_KEYBOARD_KEY_STATE_PRESSED
                                                                       : WL_KEYBOARD_KEY_STATE_RELEASED);
}

Status KwinFakeInput::send(std::span<const KeyStroke> strokes) {
    // Every stroke is placed first, so a sequence that cannot be typed types nothing.
    struct Planned {
        std::uint32_t keycode;
        std::vector<std::uint32_t> held;
    };
    std::vector<Planned> plan;
    plan.reserve(strokes.size());
    for (const KeyStroke& stroke : strokes) {
        const std::optional<std::uint32_t> keysym = keysymOf(stroke);
        if (!keysym) return Status::failure("no key types the bytes " + describeBytes(stroke.character));
        const std::optional<PlacedKey> key = keys_->find(*keysym);
        if (!key) return Status::failure(offLayoutReason(stroke.character, "KWin's fake input"));
        const std::uint32_t modifiers = key->modifiers | (stroke.shift ? keys_->modifierMask(XKB_MOD_NAME_SHIFT) : 0) |
                                        (stroke.control ? keys_->modifierMask(XKB_MOD_NAME_CTRL) : 0) |
                                        (stroke.alt ? keys_->modifierMask(XKB_MOD_NAME_ALT) : 0);
        Planned planned{key->keycode, {}};
        if (const Status held = holdFor(modifiers, planned.held); !held) return held;
        plan.push_back(std::move(planned));
    }
    for (std::size_t i = 0; i < plan.size(); ++i) {
        for (const std::uint32_t modifier : plan[i].held) key(modifier, true);
        key(plan[i].keycode, true);
        key(plan[i].keycode, false);
        for (auto modifier = plan[i].held.rbegin(); modifier != plan[i].held.rend(); ++modifier) key(*modifier, false);
        if ((i + 1) % kStrokesPerRoundTrip == 0)
            if (const Status taken = connection_->roundTrip(); !taken) return taken;
    }
    return connection_->roundTrip();
}

}  // namespace tav
