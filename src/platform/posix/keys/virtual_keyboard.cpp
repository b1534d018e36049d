#include "platform/posix/keys/virtual_keyboard.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/posix/session/bounded_wait.h"
#include "platform/posix/files/file_descriptor.h"
#include "platform/posix/keys/stroke_plan.h"
#include "virtual-keyboard-unstable-v1-client-protocol.h"

namespace tav {

namespace {

// On a seat with no other keyboard, the focused client binds its keyboard only once the compositor
// announces one, and keys sent before it has are lost.
constexpr std::chrono::milliseconds kTimeToTakeTheKeyboard{100};
// Strokes sent between two waits for the compositor, which keeps the socket's buffer from filling.
constexpr std::size_t kStrokesPerRoundTrip = 64;
// Time for a client to read the keys typed before a keycode is given another character: an X
// client of Xwayland turns a key into a character only when it reads it, with the keymap of then.
// 50 ms was seen too short on a loaded machine.
constexpr std::chrono::milliseconds kRebindGrace{100};

constexpr std::pair<std::uint32_t, const char*> kModifierNames[] = {
    {XKB_KEY_Control_L, XKB_MOD_NAME_CTRL}, {XKB_KEY_Alt_L, XKB_MOD_NAME_ALT}, {XKB_KEY_Shift_L, XKB_MOD_NAME_SHIFT}};

Status writeAll(int fd, const std::string& text) {
    const char* data = text.c_str();
    std::size_t left = text.size() + 1;  // with the terminating NUL that compositors expect
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return Status::failure(std::string{"cannot write the keymap: "} + std::strerror(errno));
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return Status::success();
}

}  // namespace

void VirtualKeyboardDestroyer::operator()(zwp_virtual_keyboard_v1* keyboard) const {
    zwp_virtual_keyboard_v1_destroy(keyboard);
}

std::unique_ptr<KeyRoute> VirtualKeyboard::create(std::unique_ptr<WaylandConnection> connection) {
    Result<std::unique_ptr<OwnKeymap>> keymap = OwnKeymap::create();
    if (!keymap) return std::make_unique<RefusingRoute>(keymap.reason());
    std::unique_ptr<VirtualKeyboard> keyboard{new VirtualKeyboard{std::move(connection), std::move(keymap).value()}};
    if (const Status started = keyboard->start(); !started) return std::make_unique<RefusingRoute>(started.reason());
    return keyboard;
}

VirtualKeyboard::VirtualKeyboard(std::unique_ptr<WaylandConnection> connection, std::unique_ptr<OwnKeymap> keymap)
    : connection_{std::move(connection)}, keymap_{std::move(keymap)} {}

VirtualKeyboard::~VirtualKeyboard() {
    if (!keyboard_) return;
    keyboard_.reset();
    wl_display_flush(connection_->display());
}

Status VirtualKeyboard::start() {
    seat_.reset(connection_->bind(wl_seat_interface, 1));
    if (!seat_) return Status::failure("the Wayland compositor offers no seat to type on");
    auto* manager = reinterpret_cast<zwp_virtual_keyboard_manager_v1*>(
        connection_->bind(zwp_virtual_keyboard_manager_v1_interface, 1));
    keyboard_.reset(
        zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(manager, reinterpret_cast<wl_seat*>(seat_.get())));
    zwp_virtual_keyboard_manager_v1_destroy(manager);
    if (const Status sent = sendKeymap(); !sent) return sent;
    if (const Status taken = connection_->roundTrip(); !taken) return taken;
    if (!pauseUnlessStopped(kTimeToTakeTheKeyboard)) return Status::stopped(stoppedReason());
    return Status::success();
}

Status VirtualKeyboard::sendKeymap() {
    const FileDescriptor file{::memfd_create("tavrolin-keymap", MFD_CLOEXEC)};
    if (!file.valid()) return Status::failure(std::string{"cannot make the keymap's file: "} + std::strerror(errno));
    const std::string text = keymap_->text();
    if (const Status written = writeAll(file.get(), text); !written) return written;
    // The compositor gets a copy of the descriptor; ours closes at the end of this scope.
    zwp_virtual_keyboard_v1_keymap(keyboard_.get(), WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, file.get(),
                                   static_cast<std::uint32_t>(text.size() + 1));
    return Status::success();
}

// Keys for the keysyms from the first on that the keymap lacks, as many as it has room for. A keycode
// that is to type another character waits until the client has had time to read what it typed.
Status VirtualKeyboard::giveKeysFrom(std::span<const std::uint32_t> keysyms) {
    std::vector<std::uint32_t> missing;
    for (const std::uint32_t keysym : keysyms) {
        if (missing.size() == keymap_->room()) break;
        if (!keymap_->keys().find(keysym) && std::find(missing.begin(), missing.end(), keysym) == missing.end())
            missing.push_back(keysym);
    }
    const Result<bool> rebinds = keymap_->add(missing);
    if (!rebinds) return rebinds.status();
    if (*rebinds) {
        if (const Status taken = connection_->roundTrip(); !taken) return taken;
        if (!pauseUnlessStopped(kRebindGrace)) return Status::stopped(stoppedReason());
        ++rebinds_;
    }
    return sendKeymap();
}

std::uint32_t VirtualKeyboard::modifierMask(const KeyStroke& stroke) const {
    std::uint32_t mask = 0;
    for (const std::uint32_t modifier : heldModifiers(stroke))
        for (const auto& [keysym, name] : kModifierNames)
            if (keysym == modifier) mask |= keymap_->keys().modifierMask(name);
    return mask;
}

void VirtualKeyboard::press(std::uint32_t keycode, std::uint32_t modifiers) {
    if (modifiers != modifiers_) zwp_virtual_keyboard_v1_modifiers(keyboard_.get(), modifiers, 0, 0, 0);
    modifiers_ = modifiers;
    const auto time = static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started_).count());
    // Wayland keys are evdev codes, 8 below the xkb keycodes of the keymap.
    zwp_virtual_keyboard_v1_key(keyboard_.get(), time, keycode - 8, WL_KEYBOARD_KEY_STATE_PRESSED);
    zwp_virtual_keyboard_v1_key(keyboard_.get(), time, keycode - 8, WL_KEYBOARD_KEY_STATE_RELEASED);
}

Status VirtualKeyboard::checkTypable(std::span<const KeyStroke> strokes) {
    if (const Status& alive = connection_->health(); !alive) return alive;
    return planStrokes(strokes).status();
}

Status VirtualKeyboard::send(std::span<const KeyStroke> strokes) {
    if (const Status& alive = connection_->health(); !alive) return alive;
    const Result<std::vector<std::uint32_t>> plan = planStrokes(strokes);
    if (!plan) return plan.status();
    const std::vector<std::uint32_t>& keysyms = *plan;
    for (std::size_t i = 0; i < strokes.size(); ++i) {
        std::optional<PlacedKey> key = keymap_->keys().find(keysyms[i]);
        if (!key) {
            if (const Status given = giveKeysFrom(std::span{keysyms}.subspan(i)); !given) return given;
            key = keymap_->keys().find(keysyms[i]);
            if (!key) return Status::failure("the keymap cannot be given a key for keysym " + std::to_string(keysyms[i]));
        }
        press(key->keycode, modifierMask(strokes[i]) | key->modifiers);
        if ((i + 1) % kStrokesPerRoundTrip == 0)
            if (const Status taken = connection_->roundTrip(); !taken) return taken;
    }
    if (modifiers_ != 0) zwp_virtual_keyboard_v1_modifiers(keyboard_.get(), 0, 0, 0, 0);
    modifiers_ = 0;
    return connection_->roundTrip();
}

}  // namespace tav
