#include "platform/posix/keys/virtual_keyboard.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/posix/file_descriptor.h"
#include "platform/posix/keys/key_symbols.h"
#include "virtual-keyboard-unstable-v1-client-protocol.h"

namespace tav {

namespace {

// On a seat with no other keyboard, the focused client binds its keyboard only once the compositor
// announces one, and keys sent before it has are lost.
constexpr std::chrono::milliseconds kTimeToTakeTheKeyboard{100};
// Strokes sent between two waits for the compositor, which keeps the socket's buffer from filling.
constexpr std::size_t kStrokesPerRoundTrip = 64;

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

std::unique_ptr<KeyRoute> VirtualKeyboard::create(std::unique_ptr<WaylandConnection> connection) {
    std::string refusal;
    std::unique_ptr<OwnKeymap> keymap = OwnKeymap::create(refusal);
    if (!keymap) return std::make_unique<RefusingRoute>(refusal);
    std::unique_ptr<VirtualKeyboard> keyboard{new VirtualKeyboard{std::move(connection), std::move(keymap)}};
    if (const Status started = keyboard->start(); !started) return std::make_unique<RefusingRoute>(started.reason());
    return keyboard;
}

VirtualKeyboard::VirtualKeyboard(std::unique_ptr<WaylandConnection> connection, std::unique_ptr<OwnKeymap> keymap)
    : connection_{std::move(connection)}, keymap_{std::move(keymap)} {}

VirtualKeyboard::~VirtualKeyboard() {
    if (!keyboard_) return;
    zwp_virtual_keyboard_v1_destroy(keyboard_);
    wl_display_flush(connection_->display());
}

Status VirtualKeyboard::start() {
    seat_.reset(connection_->bind(wl_seat_interface, 1));
    if (!seat_) return Status::failure("the Wayland compositor offers no seat to type on");
    auto* manager = reinterpret_cast<zwp_virtual_keyboard_manager_v1*>(
        connection_->bind(zwp_virtual_keyboard_manager_v1_interface, 1));
    keyboard_ = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(manager, reinterpret_cast<wl_seat*>(seat_.get()));
    zwp_virtual_keyboard_manager_v1_destroy(manager);
    if (const Status sent = sendKeymap(); !sent) return sent;
    if (const Status taken = connection_->roundTrip(); !taken) return taken;
    std::this_thread::sleep_for(kTimeToTakeTheKeyboard);
    return Status::success();
}

Status VirtualKeyboard::sendKeymap() {
    const FileDescriptor file{::memfd_create("tavrolin-keymap", MFD_CLOEXEC)};
    if (!file.valid()) return Status::failure(std::string{"cannot make the keymap's file: "} + std::strerror(errno));
    const std::string text = keymap_->text();
    if (const Status written = writeAll(file.get(), text); !written) return written;
    // The compositor gets a copy of the descriptor; ours closes at the end of this scope.
    zwp_virtual_keyboard_v1_keymap(keyboard_, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, file.get(),
                                   static_cast<std::uint32_t>(text.size() + 1));
    return Status::success();
}

// Keys for the keysyms from the first on that the keymap lacks, as many as it has room for.
Status VirtualKeyboard::giveKeysFrom(std::span<const std::uint32_t> keysyms) {
    std::vector<std::uint32_t> missing;
    for (const std::uint32_t keysym : keysyms) {
        if (missing.size() == keymap_->room()) break;
        if (!keymap_->keys().find(keysym) && std::find(missing.begin(), missing.end(), keysym) == missing.end())
            missing.push_back(keysym);
    }
    if (const Status added = keymap_->add(missing); !added) return added;
    return sendKeymap();
}

void VirtualKeyboard::press(std::uint32_t keycode, std::uint32_t modifiers) {
    if (modifiers != modifiers_) zwp_virtual_keyboard_v1_modifiers(keyboard_, modifiers, 0, 0, 0);
    modifiers_ = modifiers;
    const auto time = static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started_).count());
    // Wayland keys are evdev codes, 8 below the xkb keycodes of the keymap.
    zwp_virtual_keyboard_v1_key(keyboard_, time, keycode - 8, WL_KEYBOARD_KEY_STATE_PRESSED);
    zwp_virtual_keyboard_v1_key(keyboard_, time, keycode - 8, WL_KEYBOARD_KEY_STATE_RELEASED);
}

Status VirtualKeyboard::send(std::span<const KeyStroke> strokes) {
    // Read every stroke first, so a sequence that cannot be typed types nothing.
    std::vector<std::uint32_t> keysyms;
    keysyms.reserve(strokes.size());
    for (const KeyStroke& stroke : strokes) {
        const std::optional<std::uint32_t> keysym = keysymOf(stroke);
        if (!keysym) return Status::failure("no key types the bytes " + describeBytes(stroke.character));
        keysyms.push_back(*keysym);
    }
    const XkbKeys* keys = &keymap_->keys();
    for (std::size_t i = 0; i < strokes.size(); ++i) {
        std::optional<PlacedKey> key = keys->find(keysyms[i]);
        if (!key) {
            if (const Status given = giveKeysFrom(std::span{keysyms}.subspan(i)); !given) return given;
            keys = &keymap_->keys();
            key = keys->find(keysyms[i]);
            if (!key) return Status::failure("the keymap cannot be given a key for keysym " + std::to_string(keysyms[i]));
        }
        const KeyStroke& stroke = strokes[i];
        const std::uint32_t held = (stroke.shift ? keys->modifierMask(XKB_MOD_NAME_SHIFT) : 0) |
                                   (stroke.control ? keys->modifierMask(XKB_MOD_NAME_CTRL) : 0) |
                                   (stroke.alt ? keys->modifierMask(XKB_MOD_NAME_ALT) : 0);
        press(key->keycode, held | key->modifiers);
        if ((i + 1) % kStrokesPerRoundTrip == 0)
            if (const Status taken = connection_->roundTrip(); !taken) return taken;
    }
    if (modifiers_ != 0) zwp_virtual_keyboard_v1_modifiers(keyboard_, 0, 0, 0, 0);
    modifiers_ = 0;
    return connection_->roundTrip();
}

}  // namespace tav
